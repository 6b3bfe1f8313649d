/*
 * Implements a modal search dialog around one statement held by a presenter. setSql creates the
 * presenter, Open runs the dialog, and the show event executes the query and fills the grid.
 * Searches and title clicks go through the presenter too and end in recarrega, which points the
 * grid at the current result set. On acceptance Open copies the current row into resultados_
 * before closing the query, so GetResults keeps working afterwards. The order is therefore setSql,
 * then defineParametro if the statement has parameters of its own, then Open.
 */
#include "pesquisa/tf_pesquisaglobal.h"

#include "core/feedback.h"
#include "core/guard.h"
#include "core/languagechange.h"
#include "db/error.h"
#include "forms/datagrid.h"
#include "pesquisa/menussuspensos.h"
#include "pesquisa/painelpesquisa.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// The database function is only stored here, so the dialog can be built before a connection is
// needed.
TF_PesquisaGlobal::TF_PesquisaGlobal(std::function<Database&()> database, QWidget* parent)
    : QDialog(parent), database_(std::move(database)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(600, 400);
    const PainelPesquisa montado = montaPainelPesquisa(*this, [this](QFrame* painel, QHBoxLayout* linha) {
        edtPesquisa = new QLineEdit(painel);
        edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
        btnPesquisar = new QToolButton(painel);
        btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
        rbConteudo = new QRadioButton(painel);
        rbConteudo->setObjectName(QStringLiteral("rbConteudo"));
        // Content search is the default. Radio buttons with the same parent exclude one another,
        // so no button group is needed.
        rbConteudo->setChecked(true);
        rbIniciado = new QRadioButton(painel);
        rbIniciado->setObjectName(QStringLiteral("rbIniciado"));
        rbFinalizado = new QRadioButton(painel);
        rbFinalizado->setObjectName(QStringLiteral("rbFinalizado"));
        linha->addWidget(edtPesquisa, 1);
        linha->addWidget(btnPesquisar);
        linha->addWidget(rbConteudo);
        linha->addWidget(rbIniciado);
        linha->addWidget(rbFinalizado);
    });
    SpeedButton2 = montado.ok;
    SpeedButton1 = montado.cancela;
    pnlPesquisa = montado.painel;
    grdPesquisa = montado.grade;

    // The actions start with empty texts, which retranslateUi fills in. They attach to the grid
    // and the search text, so both must exist by now.
    menus_ = new MenusSuspensos(*this);
    mnuOK = menus_->adiciona(grdPesquisa, QString(), QKeySequence(Qt::Key_Enter), [this] { accept(); });
    mnuCancela = menus_->adiciona(grdPesquisa, QString(), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    mnuPesquisar =
        menus_->adiciona(grdPesquisa, QString(), QKeySequence(Qt::Key_F3), [this] { btnPesquisarClick(); });
    mnuLocalizar = menus_->adiciona(edtPesquisa, QString(), QKeySequence(Qt::Key_Enter), [this] {
        // Moving the focus to the grid after the search lets a second Enter accept the row found
        // instead of searching again.
        btnPesquisarClick();
        grdPesquisa->view()->setFocus();
    });
    menus_->instalaTeclas();

    // These handlers can throw, for instance on a database error, and an exception must not escape
    // from a slot into Qt's event loop; hence the guarded wrapper.
    connect(btnPesquisar, &QToolButton::clicked, this, guarded([this] { btnPesquisarClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { accept(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { reject(); }));
    connect(grdPesquisa->view(), &QTableView::doubleClicked, this, guarded([this] { accept(); }));
    connect(grdPesquisa, &DataGrid::titleClicked, this,
            guarded([this](int coluna) { ordenaPorTitulo(coluna); }));
    // Comes last because it writes to all the buttons and actions created above. Called from the
    // constructor, it runs this class's version even if a derived class overrides it.
    retranslateUi();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::retranslateUi() {
    setWindowTitle(tr("Pesquisa"));
    SpeedButton2->setText(tr("&OK"));
    SpeedButton1->setText(tr("&Cancela"));
    btnPesquisar->setText(tr("&Pesquisar"));
    rbConteudo->setText(tr("Conteúdo"));
    rbIniciado->setText(tr("Iniciado por"));
    rbFinalizado->setText(tr("Finalizado por"));
    mnuOK->setText(tr("OK"));
    mnuCancela->setText(tr("Cancela"));
    mnuPesquisar->setText(tr("&Pesquisar"));
    mnuLocalizar->setText(tr("Localizar"));
}

void TF_PesquisaGlobal::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

// Each call builds a new presenter, so parameters, results and sort of the previous statement are
// gone. The database function is asked again at this moment.
void TF_PesquisaGlobal::setSql(const QString& sql) {
    presenter_ = std::make_unique<pesquisa::PesquisaPalavraPresenter>(database_());
    presenter_->setSql(sql);
}

QString TF_PesquisaGlobal::sql() const {
    return presenter_ ? presenter_->sql() : QString();
}

// The value belongs to the current presenter, so a later setSql discards it. Calling this before
// any setSql throws.
void TF_PesquisaGlobal::defineParametro(const QString& nome, const QVariant& valor) {
    if (!presenter_)
        throw db::Error(QStringLiteral("Consulta de pesquisa sem comando."));
    presenter_->defineParametro(nome, db::Value::fromVariant(valor));
}

int TF_PesquisaGlobal::linhasNaGrade() const {
    return presenter_ ? presenter_->resultado().rowCount() : 0;
}

// Brings the grid in line with the presenter's result after an opening, a search or a sort.
// Requires a presenter.
void TF_PesquisaGlobal::recarrega() {
    std::vector<GridColumn> colunas;
    QStringList nomes;
    for (const db::Column& c : presenter_->resultado().columns()) {
        GridColumn g;
        g.caption = c.name;
        g.field = c.name;
        // A starting width only; resizeColumnsToContents below replaces it.
        g.width = 120;
        colunas.push_back(g);
        nomes << c.name;
    }
    // The grid reads the current result set before its columns change: the one it held may be gone
    // with a previous statement.
    grdPesquisa->setResult(&presenter_->resultado());
    // The columns are built again whenever the statement's column names change (another caller's
    // statement on the reused dialog), and kept otherwise (the sort stays).
    if (nomes != nomesColunas_) {
        grdPesquisa->setColumns(std::move(colunas));
        nomesColunas_ = nomes;
    }
    grdPesquisa->reload();
    // Each column as wide as its title and the texts of the rows shown.
    grdPesquisa->view()->resizeColumnsToContents();
    // Makes the first row current so that Enter can accept at once; an empty result has no row to
    // select.
    if (linhasNaGrade() > 0)
        grdPesquisa->setCurrentRow(0);
}

void TF_PesquisaGlobal::btnPesquisarClick() {
    if (!presenter_ || !WordSearch)
        return;
    // Override cursors stack up, so each one set must be restored once. The catch block does that
    // on failure and passes the exception on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Same numbering as valorPalavra: 1 starts with, 2 ends with, 0 contains. The text ab
        // gives AB%, %AB or %AB%.
        const int modo = rbIniciado->isChecked() ? 1 : rbFinalizado->isChecked() ? 2 : 0;
        presenter_->abre(pesquisa::valorPalavra(edtPesquisa->text(), modo));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    recarrega();
}

// Asks the presenter to sort by the field behind the clicked title; clicking the same title again
// reverses the direction. A false result means the sort was refused and the earlier statement is
// still in force.
void TF_PesquisaGlobal::ordenaPorTitulo(int coluna) {
    if (!presenter_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = presenter_->ordena(grdPesquisa->sortFieldName(coluna));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Reloads after a refused sort too, and before the box opens, so the grid shows the
    // presenter's current rows behind the message.
    recarrega();
    if (!ok) {
        feedback().errorBox(windowTitle(), tr("Erro no filtro!"), this);
        // Ends the handler without a second message, so nothing placed after it in this branch
        // would run.
        abortSilently();
    }
}

// Loads the rows on every showing, so a reused dialog starts afresh. It relies on a presenter,
// which Open checks before exec.
void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runGuarded([this] {
        pnlPesquisa->setVisible(WordSearch);
        btnPesquisar->setEnabled(WordSearch);
        mnuPesquisar->setEnabled(WordSearch);
        // The empty text matches the unfiltered search below. The radio buttons keep the
        // operator's last choice.
        edtPesquisa->clear();
        if (WordSearch) {
            edtPesquisa->setFocus();
            // Passes %%, which LIKE matches with any non-null text.
            presenter_->abre(pesquisa::valorPalavra(QString(), 0));
        } else {
            presenter_->abre();
            grdPesquisa->view()->setFocus();
        }
        recarrega();
    });
}

QVariant TF_PesquisaGlobal::Open() {
    if (!presenter_)
        return {};
    QVariant resultado;
    if (exec() == QDialog::Accepted) {
        const int linha = grdPesquisa->currentRow();
        const db::ResultSet& r = presenter_->resultado();
        // Without a current row the result stays Null, and resultados_ keeps the row of an earlier
        // Open, just as after a cancel.
        if (linha >= 0) {
            resultados_.clear();
            for (int c = 0; c < r.columnCount(); ++c)
                resultados_.push_back(r.at(linha, c).toVariant());
            // ResultField counts from 1 and the vector from 0: field 2 reads element 1. A field
            // outside the columns returns Null, though the row is still stored.
            if (ResultField >= 1 && ResultField <= r.columnCount())
                resultado = resultados_[static_cast<size_t>(ResultField - 1)];
        }
    }
    // Closes the query after OK and cancel alike. The values were copied above, so nothing reads
    // the result set r after this point.
    presenter_->fecha();
    return resultado;
}

// Returns Null for an index outside the stored row, which includes any index before a first
// accepted Open.
QVariant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > static_cast<int>(resultados_.size()))
        return {};
    return resultados_[static_cast<size_t>(index - 1)];
}

} // namespace ui
