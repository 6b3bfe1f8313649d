#pragma once

#include "erro/inconsistenciacontabil.h"

#include "forms/tf_single_form5.h"

#include <vector>

class Database;
class QPagedPaintDevice;
class QToolButton;

namespace ui {

class DataGrid;
template <typename Row> class TypedRowsModel;

// The accounting inconsistencies of a failed accounting (F_ProcessarContabilizacaoInconsistencia):
// the grid of the report table and its A4 report, printed or written as PDF. Opened by the error
// form, modally, only when the table has rows.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
  public:
    explicit TF_ProcessarContabilizacaoInconsistencia(Database& database, QWidget* parent = nullptr);

    DataGrid* grdInconsistencia = nullptr;
    QToolButton* B_Imprime = nullptr;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Reads the report table again (Q_Inconsistencia closed and opened).
    void abre();
    int linhas() const { return static_cast<int>(linhas_.size()); }

    // Where the report goes when it is printed: the preview on screen (the report's default) or a
    // printer chosen in the print dialog.
    enum class SaidaRelatorio { Tela, Impressora };
    SaidaRelatorio saidaRelatorio = SaidaRelatorio::Tela;
    // Prints the report to its output: the preview dialog (modal; it prints from there too) or the
    // print dialog and then the printer.
    void imprimeRelatorio();

    // Sets the report's output to the printer and prints it.
    void B_ImprimeClick();
    // The report as a PDF file; returns the number of pages.
    int gravaPdf(const QString& arquivo) const;

  protected:
    void retranslateUi() override;

  private:
    void desenhaRelatorio(QPagedPaintDevice& device) const;

    InconsistenciaContabilPresenter presenter_;
    std::vector<LinhaInconsistencia> linhas_;
    TypedRowsModel<LinhaInconsistencia>* modeloLinhas_ = nullptr; // the rows the grid shows
};

} // namespace ui
