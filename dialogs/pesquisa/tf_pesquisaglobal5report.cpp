/*
 * Extends the search dialog with an active/inactive filter and with rows marked through a SEL
 * column, and returns texts instead of one value. Open reads parametrosPesquisa, runs the
 * statement and enters exec; the first showEvent queues a search, so the list is filtered without
 * a click. The grid reads linhas_, a copy of the presenter's result, because marks are written
 * into its column 0. Each search or title sort copies the result anew through recarregaGrade,
 * which discards the marks made so far. Open finally resets the parameters, so they must be filled
 * again before the next call.
 */
#include "pesquisa/tf_pesquisaglobal5report.h"

#include "core/datagridmodel.h"
#include "core/feedback.h"
#include "core/guard.h"
#include "db/error.h"
#include "forms/datagrid.h"
#include "pesquisa/delegadoselecao.h"

#include <QComboBox>
#include <QHeaderView>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {
namespace {
constexpr char kSel[] = "SEL";
// Set as the column's initial width and again by ajustaColunas after each resize.
constexpr int kLarguraSelecao = 24;
} // namespace

// The current row's colours win over the inactive red. With the filter shown, " 1 " is trimmed and
// gives black, while "0" or an empty text gives red.
CellColors coresLinhaPesquisa(bool selecionada, bool painelAtivo, const QString& valorAtivo) {
    if (selecionada)
        return {Qt::white, QColor(10, 36, 106)};
    const bool inativa = painelAtivo && valorAtivo.trimmed() != QLatin1String("1");
    return {inativa ? QColor(Qt::red) : QColor(Qt::black), Qt::white};
}

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(std::function<Database&()> database, QWidget* parent)
    : TF_PesquisaGlobalSql(std::move(database), true, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // Relies on the base constructor having installed a vertical box layout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativo = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    ativo->addStretch();
    pnlSelecao = new QFrame(this);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto* selecao = new QHBoxLayout(pnlSelecao);
    btnSelecionarTodos = new QToolButton(pnlSelecao);
    btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = new QToolButton(pnlSelecao);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterSelecao = new QToolButton(pnlSelecao);
    btnInverterSelecao->setObjectName(QStringLiteral("btnInverterSelecao"));
    for (QToolButton* b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao})
        selecao->addWidget(b);
    selecao->addStretch();
    // Inserting at 2 and then at 3 puts the marking buttons directly below the filter.
    layout->insertWidget(2, pnlAtivo);
    layout->insertWidget(3, pnlSelecao);

    // clicked comes from the user and not from setChecked, so the defaults set in showEvent do not
    // start a search of their own.
    connect(chkAtivos, &QCheckBox::clicked, this, guarded([this] { btnLocalizarClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, guarded([this] { btnLocalizarClick(); }));
    connect(btnSelecionarTodos, &QToolButton::clicked, this, guarded([this] { marca(1); }));
    connect(btnDesmarcarTodos, &QToolButton::clicked, this, guarded([this] { marca(0); }));
    connect(btnInverterSelecao, &QToolButton::clicked, this, guarded([this] { marca(-1); }));
    // In multiple selection a double click marks the row before accepting it (connected before the
    // base's acceptance, so it runs first).
    disconnect(grdPesquisa->view(), &QTableView::doubleClicked, this, nullptr);
    connect(grdPesquisa->view(), &QTableView::doubleClicked, this, guarded([this] {
                const int linha = grdPesquisa->currentRow();
                if (parametrosPesquisa.utilizaMultiplasSelecao && linha >= 0 && !linhas_.isEmpty())
                    linhas_.mutableRows()[static_cast<size_t>(linha)][0] = db::Value(qint64(1));
                SpeedButton2Click();
            }));
    // Lets eventFilter see Space before the table handles it.
    grdPesquisa->view()->installEventFilter(this);
    delegadoSelecao_ = new DelegadoSelecao(*grdPesquisa, [this](int linha) { alternaSelecao(linha); });
    grdPesquisa->setCellStyler([this](const CellContext& celula, CellColors& cores) {
        // isVisibleTo asks whether the panel would show if the dialog did, so the answer does not
        // depend on the dialog being on screen.
        const bool painelAtivo = pnlAtivo->isVisibleTo(this) && !parametrosPesquisa.nomeCampoAtivo.isEmpty();
        QString valorAtivo;
        if (painelAtivo) {
            const int coluna = celula.result.columnIndex(parametrosPesquisa.nomeCampoAtivo);
            // If the flag column is not in the result the value stays empty, and the row is
            // coloured as inactive.
            if (coluna >= 0)
                valorAtivo = celula.result.at(celula.row, coluna).toString();
        }
        cores = coresLinhaPesquisa(celula.selected, painelAtivo, valorAtivo);
    });
    // The base constructor could only set the base's texts, so this call adds those of the widgets
    // made here.
    retranslateUi();
}

void TF_PesquisaGlobal5Report::retranslateUi() {
    TF_PesquisaGlobalSql::retranslateUi();
    // chkAtivos is null until the constructor has made it; up to then there is nothing more to
    // label.
    if (!chkAtivos)
        return;
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    btnSelecionarTodos->setToolTip(tr("Selecionar Todos"));
    btnDesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    btnInverterSelecao->setToolTip(tr("Inverter Seleção"));
    btnSelecionarTodos->setText(QStringLiteral("+"));
    btnDesmarcarTodos->setText(QStringLiteral("-"));
    btnInverterSelecao->setText(QStringLiteral("±"));
}

// Gives the flag column in the query's own spelling, for example "ATIVO" for a given "ativo",
// because the name goes into the filter condition. Without a match the given name is returned.
QString TF_PesquisaGlobal5Report::colunaAtiva() const {
    for (const QString& c : presenter_->colunas())
        if (c.compare(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive) == 0)
            return c;
    return parametrosPesquisa.nomeCampoAtivo;
}

void TF_PesquisaGlobal5Report::mostraResultado() {
    std::vector<GridColumn> colunas;
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    for (const QString& nome : presenter_->colunas()) {
        GridColumn c;
        c.caption =
            multipla && nome.compare(QLatin1String(kSel), Qt::CaseInsensitive) == 0 ? QString() : nome;
        c.field = nome;
        c.width = 120;
        // The flag column is left out of the grid but stays in linhas_, where the cell colours and
        // the returned texts still use it.
        c.visible = parametrosPesquisa.nomeCampoAtivo.isEmpty() ||
                    nome.compare(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive) != 0;
        colunas.push_back(c);
    }
    // In multiple selection the first column is SEL, drawn as check boxes.
    if (multipla && !colunas.empty())
        colunas.front().width = kLarguraSelecao;
    // More than three entries in the search-column list (the active flag not counted): the columns
    // take their contents' width; otherwise they share the grid's width.
    const qsizetype entradas =
        std::count_if(colunas.begin(), colunas.end(), [](const GridColumn& c) { return c.visible; });
    // The dialog is reused, so an opening without multiple selection has to take the check box
    // delegate off column 0 again.
    grdPesquisa->view()->setItemDelegateForColumn(0, multipla ? delegadoSelecao_ : nullptr);
    grdPesquisa->setColumns(std::move(colunas));
    // The count was taken before the vector was moved away, and it includes a visible SEL: SEL,
    // CODIGO, NOME with ATIVO hidden makes 3, so the width is shared.
    grdPesquisa->setFillWidth(entradas <= 3);
    recarregaGrade();
}

void TF_PesquisaGlobal5Report::alternaSelecao(int linha) {
    if (!parametrosPesquisa.utilizaMultiplasSelecao || linha < 0 || linha >= linhas_.rowCount())
        return;
    db::Value& sel = linhas_.mutableRows()[static_cast<size_t>(linha)][0];
    // A 1 becomes 0 and any other value becomes 1.
    sel = db::Value(qint64(sel.toInt() == 1 ? 0 : 1));
    // The grid reads the rows in place: only the cell is drawn again.
    QTableView* grade = grdPesquisa->view();
    // The data row is translated to the model's row, as the two numbers need not be the same.
    grade->update(grade->model()->index(grdPesquisa->model()->modelRowOfData(linha), 0));
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdPesquisa->view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        parametrosPesquisa.utilizaMultiplasSelecao) {
        runGuarded([this] { alternaSelecao(grdPesquisa->currentRow()); });
        // Reports the key as handled, so the table does not act on Space as well. Without multiple
        // selection the key takes its normal way.
        return true;
    }
    return TF_PesquisaGlobalSql::eventFilter(watched, event);
}

void TF_PesquisaGlobal5Report::ajustaColunas() {
    QHeaderView* titulos = grdPesquisa->view()->horizontalHeader();
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    if (grdPesquisa->fillsWidth()) {
        // Shared width: each column as wide as its title and texts, the last one shown takes the
        // rest of the grid's width.
        titulos->setSectionResizeMode(QHeaderView::ResizeToContents);
        titulos->setStretchLastSection(true);
        // A section sized to its contents ignores resizeSection, so the check column is fixed
        // before its width is set below.
        if (multipla)
            titulos->setSectionResizeMode(0, QHeaderView::Fixed);
    } else {
        titulos->setStretchLastSection(false);
        ajustaLarguras();
    }
    // Comes last, because ajustaLarguras also resizes column 0.
    if (multipla)
        titulos->resizeSection(0, kLarguraSelecao);
}

void TF_PesquisaGlobal5Report::recarregaGrade() {
    // The copy replaces earlier marks with the SEL values the statement returned. As a member it
    // also outlives the presenter's own result, so Open can read it after exec.
    linhas_ = presenter_->resultado();
    grdPesquisa->setResult(&linhas_);
    grdPesquisa->reload();
    ajustaColunas();
    if (linhasNaGrade() > 0)
        grdPesquisa->setCurrentRow(0);
}

// One number per row in row order, not a list of marked rows: marks on the first and third of
// three rows give 1, 0, 1.
QList<int> TF_PesquisaGlobal5Report::selecao() const {
    QList<int> s;
    for (int r = 0; r < linhas_.rowCount(); ++r)
        s << static_cast<int>(linhas_.at(r, 0).toInt());
    return s;
}

void TF_PesquisaGlobal5Report::marca(int modo) {
    if (!parametrosPesquisa.utilizaMultiplasSelecao)
        return;
    const int atual = grdPesquisa->currentRow();
    for (auto& linha : linhas_.mutableRows()) {
        // With modo -1 the marks 1, 0, 1 become 0, 1, 0; otherwise modo itself is written to each
        // row.
        const qint64 valor = modo < 0 ? (linha[0].toInt() == 1 ? 0 : 1) : modo;
        linha[0] = db::Value(valor);
    }
    grdPesquisa->reload();
    ajustaColunas();
    // The current row was noted before the reload so that marking does not move the user
    // elsewhere.
    if (atual >= 0)
        grdPesquisa->setCurrentRow(atual);
}

void TF_PesquisaGlobal5Report::btnLocalizarClick() {
    if (!presenter_ || cmbCampo->currentIndex() < 0)
        return;
    QString linhaFinal;
    if (pnlAtivo->isVisibleTo(this)) {
        // With neither box checked there is no condition to build, so the user is told and the
        // list stays as it is.
        if (!chkAtivos->isChecked() && !chkInativos->isChecked()) {
            feedback().informationBox(windowTitle(),
                                      tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), this);
            return;
        }
        const QString coluna = pesquisa::identificador(colunaAtiva());
        // For a flag column ATIVO, only chkAtivos asks for = 1 and only chkInativos for = 0; with
        // both the condition stays empty. Hidden check boxes still count: showEvent checks
        // chkAtivos, so such an opening lists active rows.
        if (chkAtivos->isChecked() && !chkInativos->isChecked())
            linhaFinal = QStringLiteral(" AND ") + coluna + QStringLiteral(" = 1 ");
        else if (!chkAtivos->isChecked())
            linhaFinal = QStringLiteral(" AND ") + coluna + QStringLiteral(" = 0 ");
        else
            linhaFinal = QStringLiteral("");
    }
    // Passes base_, the statement as opened, so a new filter does not pile up on the previous one.
    comCursorEspera([&] {
        presenter_->pesquisa(cmbCampo->currentText(), cmbOperador->currentText(), modo(), edtPesquisa->text(),
                             base_, linhaFinal);
    });
    recarregaGrade();
    // This also holds for the search queued by showEvent, so an opening with a single match
    // returns without any user action.
    if (linhasNaGrade() == 1)
        SpeedButton2Click();
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event) {
    TF_PesquisaGlobalSql::showEvent(event);
    // The flag limits this to the first show after Open; a later show event keeps the user's
    // filter and rows.
    if (pesquisaAoMostrar_) {
        pesquisaAoMostrar_ = false;
        chkAtivos->setChecked(true);
        chkInativos->setChecked(false);
        // Queued so that it runs inside exec's event loop: a single hit accepts the dialog, which
        // could not end a loop that has not started yet.
        QTimer::singleShot(0, this, guarded([this] { btnLocalizarClick(); }));
    }
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    // p keeps the values as the caller gave them, while nomeCampoAtivo may be filled in below in
    // parametrosPesquisa, where the other methods read it.
    const TParametrosPesquisa p = parametrosPesquisa;
    std::optional<QStringList> resultado;
    try {
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlSelecao->setVisible(multipla);
        presenter_ = std::make_unique<pesquisa::PesquisaPresenter>(database_());
        base_ = pesquisa::linhasRelatorio(p.Sql);
        comCursorEspera([&] { presenter_->abre(base_); });
        // The active flag is one of the query's own columns: without a name given, its column ATIVO
        // when it has one; a name given that the query has not is refused, as a search column is.
        const bool temAtivo = presenter_->colunas().contains(QStringLiteral("ATIVO"), Qt::CaseInsensitive);
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && temAtivo)
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        // The exception is caught at the end of this method, so the caller sees it as no list.
        if (!parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
            !presenter_->colunas().contains(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive))
            throw db::Error(
                QStringLiteral("Coluna de situação desconhecida: %1").arg(parametrosPesquisa.nomeCampoAtivo));
        pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
        // Must follow the choice of the flag column, which decides which column is hidden.
        mostraResultado();
        painel_ = true;
        pnlPesquisa->setVisible(true);
        cmbCampo->clear();
        for (const QString& c : presenter_->colunas()) {
            const bool ativo = !parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
                               c.compare(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive) == 0;
            const bool sel = multipla && c.compare(QLatin1String(kSel), Qt::CaseInsensitive) == 0;
            if (!ativo && !sel)
                cmbCampo->addItem(c);
        }
        // DefaultField counts from 1 over the entries left. With SEL, CODIGO, NOME, ATIVO in
        // multiple selection the list holds CODIGO and NOME, and the default of 2 picks NOME.
        cmbCampo->setCurrentIndex(p.DefaultField - 1);
        cmbOperador->setCurrentIndex(p.DefaultOperator - 1);
        edtPesquisa->clear();
        // The text is empty, so the button waits for typing; the queued first search calls the
        // method directly and is not held back.
        btnLocalizar->setEnabled(false);
        pesquisaAoMostrar_ = true;
        if (exec() == QDialog::Accepted) {
            QStringList textos;
            const int colunas = linhas_.columnCount();
            // A single choice, or a one-row result even if unmarked, returns the texts of the
            // whole row. Otherwise there is one text per marked row, and no marks give an empty
            // list, which differs from the missing list of a cancel. ResultField counts from 0
            // here: 1 is the column after SEL.
            if (!multipla || linhas_.rowCount() == 1) {
                const int linha = multipla ? 0 : grdPesquisa->currentRow();
                if (linha >= 0)
                    for (int c = 0; c < colunas; ++c)
                        textos << linhas_.at(linha, c).toString();
            } else {
                for (int r = 0; r < linhas_.rowCount(); ++r)
                    if (linhas_.at(r, 0).toInt() == 1 && p.ResultField < colunas)
                        textos << linhas_.at(r, p.ResultField).toString();
            }
            resultado = textos;
        }
    } catch (...) {
        // Absorbed: the caller gets no list.
        resultado.reset();
    }
    // Reached on success, cancel and failure alike, since the catch above absorbs exceptions.
    parametrosPesquisa = TParametrosPesquisa{};
    // Null if the database callback failed at the very first opening.
    if (presenter_)
        presenter_->fecha();
    return resultado;
}

} // namespace ui
