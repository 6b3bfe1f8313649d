#pragma once

#include "forms/tf_single_form5.h"

class QPrintDialog;

namespace ui {

class DataGrid;

// Consultation screen: adds "&Localizar" (`B_Localiza`), "&Detalhes" (`b_detalhe`), "&Imprime"
// (`b_imprime`), a hidden "&Gráfico" (`b_grafico`), the printer dialog `PrintDialog1` (made on
// first use), and the re-sorting of a grid's query by a click on a column title (CliqueTitulo).
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
  public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QToolButton* B_Localiza() const { return B_Localiza_; }
    QToolButton* b_detalhe() const { return b_detalhe_; }
    QToolButton* b_imprime() const { return b_imprime_; }
    QToolButton* b_grafico() const { return b_grafico_; }
    // The printer dialog, created the first time it is asked for.
    QPrintDialog* PrintDialog1();

    // Clears the form's active control, so that its exit handling runs before the screen's search.
    // Screens override it and call the inherited handler first.
    virtual void B_LocalizaClick();

    // Re-opens the query of `grid` sorted ascending by the field of `column` (see sortedSql) and
    // shows the new rows. Errors of the query go to the caller.
    void CliqueTitulo(DataGrid* grid, int column);
    // Connects the title clicks of `grid` to CliqueTitulo.
    void attachTitleSorting(DataGrid* grid);

  protected:
    void retranslateUi() override;

  private:
    void translateTexts();

    QToolButton* B_Localiza_;
    QToolButton* b_detalhe_;
    QToolButton* b_imprime_;
    QToolButton* b_grafico_;
    QPrintDialog* PrintDialog1_ = nullptr;
};

} // namespace ui
