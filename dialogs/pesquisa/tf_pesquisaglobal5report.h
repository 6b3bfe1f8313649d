#pragma once

#include "pesquisa/tf_pesquisaglobal5.h"

#include "core/gridstyle.h"

#include <QCheckBox>

#include <optional>

namespace ui {

// What the caller of the fourth search dialog fills before every Open; back to these defaults after
// every use (OK, cancel or failure).
struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgStyle::pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

// The fourth search dialog (F_PesquisaGlobal5Report): the caller's SQL from parametrosPesquisa,
// an active/inactive filter, multiple selection with the statement's first column SEL; returns a
// list of texts, or none when cancelled.
class DelegadoSelecao;

// Colours of the fourth search dialog's rows: the grid's current row in white on dark blue; the
// others in black, or in red when the active/inactive filter is shown and the row's active flag is
// not 1.
CellColors coresLinhaPesquisa(bool selecionada, bool painelAtivo, const QString& valorAtivo);

class TF_PesquisaGlobal5Report : public TF_PesquisaGlobalSql {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal5Report(std::function<Database&()> database, QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlSelecao;
    QToolButton* btnSelecionarTodos;
    QToolButton* btnDesmarcarTodos;
    QToolButton* btnInverterSelecao;

    std::optional<QStringList> Open();

    void btnLocalizarClick() override;
    // SEL of the rows shown (multiple selection).
    QList<int> selecao() const;
    // Flips SEL of result row `linha` (a click on its check box, Space on the current row).
    void alternaSelecao(int linha);

  protected:
    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;
    void mostraResultado() override;
    void recarregaGrade() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void marca(int modo); // 1 all, 0 none, -1 flip
    // Column widths after the rows change: up to three entries in the search-column list the
    // columns share the grid's width, otherwise each takes its contents' width; the check column of
    // multiple selection keeps its own.
    void ajustaColunas();
    QString colunaAtiva() const;

    db::ResultSet linhas_;
    QStringList base_;
    DelegadoSelecao* delegadoSelecao_;
    bool pesquisaAoMostrar_ = false;
};

} // namespace ui
