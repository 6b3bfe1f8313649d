/*
 * Runs a caller's SQL in a modal dialog and returns one cell of the row the user accepts. Both
 * Open methods pass through abre, which makes a presenter, executes the statement, lets
 * mostraResultado give the rows and columns to the grid, and then blocks in exec. Searches and
 * title clicks change the statement in that same presenter and go through recarregaGrade. The
 * presenter owns the result set the grid reads, so a new presenter must be followed by setResult
 * before the grid is used again.
 */
#include "pesquisa/tf_pesquisaglobal5.h"

#include "core/guard.h"
#include "core/languagechange.h"
#include "forms/datagrid.h"
#include "pesquisa/menussuspensos.h"
#include "pesquisa/painelpesquisa.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// The text colour of the dialog's buttons.
const QColor kAzulBotoes(0, 0, 128);

// The database-wait cursor while a statement runs, restored also on failure.
class CursorEspera {
  public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and unbalance Qt's stack of override cursors.
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

TF_PesquisaGlobalSql::TF_PesquisaGlobalSql(std::function<Database&()> database, bool variante5,
                                           QWidget* parent)
    : QDialog(parent), database_(std::move(database)), variante5_(variante5),
      operadores_(variante5 ? pesquisa::operadoresPesquisa5() : pesquisa::operadoresPesquisa2()) {
    resize(640, 420);
    // The callback fills the search row and sets the widget members, which the menus, connections
    // and retranslateUi below rely on.
    const PainelPesquisa montado = montaPainelPesquisa(
        *this,
        [this](QFrame* painel, QHBoxLayout* linha) {
            cmbCampo = new QComboBox(painel);
            cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
            cmbOperador = new QComboBox(painel);
            cmbOperador->setObjectName(QStringLiteral("cmbOperador"));
            cmbOperador->addItems(operadores_);
            // Both lists as wide as their longest entry (the column names of each statement): the
            // search text gives way first, then the dialog widens.
            for (QComboBox* lista : {cmbCampo, cmbOperador}) {
                lista->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                lista->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
            }
            edtPesquisa = new QLineEdit(painel);
            edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
            edtPesquisa->setMinimumWidth(160);
            btnLocalizar = botaoPesquisa(painel, "btnLocalizar", kAzulBotoes);
            rbMaiusculas = new QRadioButton(painel);
            rbMaiusculas->setObjectName(QStringLiteral("rbMaiusculas"));
            // One mode is checked from the start; modo() also falls back to upper case when
            // neither of the other two is checked.
            rbMaiusculas->setChecked(true);
            rbMinusculas = new QRadioButton(painel);
            rbMinusculas->setObjectName(QStringLiteral("rbMinusculas"));
            rbIdentico = new QRadioButton(painel);
            rbIdentico->setObjectName(QStringLiteral("rbIdentico"));
            linha->addWidget(cmbCampo);
            linha->addWidget(cmbOperador);
            linha->addWidget(edtPesquisa, 1);
            linha->addWidget(btnLocalizar);
            linha->addWidget(rbMaiusculas);
            linha->addWidget(rbMinusculas);
            linha->addWidget(rbIdentico);
        },
        kAzulBotoes);
    SpeedButton2 = montado.ok;
    SpeedButton1 = montado.cancela;
    pnlPesquisa = montado.painel;
    grdPesquisa = montado.grade;

    menus_ = new MenusSuspensos(*this);
    mnuOK = menus_->adiciona(this, QString(), QKeySequence(Qt::Key_Enter), [this] { SpeedButton2Click(); });
    mnuCancela =
        menus_->adiciona(this, QString(), QKeySequence(Qt::Key_Escape), [this] { SpeedButton1Click(); });
    mnuPesquisar =
        menus_->adiciona(this, QString(), QKeySequence(Qt::Key_F3), [this] { btnLocalizarClick(); });
    // Enter is registered twice: for the panel it searches, for the dialog itself it accepts.
    mnuLocalizar = menus_->adiciona(pnlPesquisa, QString(), QKeySequence(Qt::Key_Enter), [this] {
        btnLocalizarClick();
        // With variante5_ a single hit accepts and hides the dialog inside btnLocalizarClick, so
        // the focus moves to the grid only if the dialog is still open.
        if (isVisible())
            grdPesquisa->view()->setFocus();
    });

    connect(btnLocalizar, &QToolButton::clicked, this, guarded([this] { btnLocalizarClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(grdPesquisa->view(), &QTableView::doubleClicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(grdPesquisa, &DataGrid::titleClicked, this,
            guarded([this](int coluna) { ordenaPorTitulo(coluna); }));
    // With variante5_ the button follows the text; otherwise it stays as abre left it, enabled
    // even for an empty text.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (variante5_)
            btnLocalizar->setEnabled(!texto.isEmpty());
    });
    // Inside a constructor this virtual call reaches the base version, so a subclass with texts of
    // its own has to call its override from its own constructor.
    retranslateUi();
}

void TF_PesquisaGlobalSql::retranslateUi() {
    SpeedButton2->setText(tr("&OK"));
    SpeedButton1->setText(tr("&Cancela"));
    btnLocalizar->setText(variante5_ ? tr("&Localizar") : tr("&Pesquisar"));
    rbMaiusculas->setText(tr("&Maiúsculas"));
    rbMinusculas->setText(tr("Mi&núsculas"));
    rbIdentico->setText(tr("&Idêntico"));
    mnuOK->setText(tr("OK"));
    mnuCancela->setText(tr("Cancela"));
    mnuPesquisar->setText(variante5_ ? tr("&Localizar") : tr("&Pesquisar"));
    mnuLocalizar->setText(tr("&Localizar"));
    // A title already there is kept, including on later language changes.
    if (windowTitle().isEmpty())
        setWindowTitle(tr("Pesquisa"));
}

void TF_PesquisaGlobalSql::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

QStringList TF_PesquisaGlobalSql::linhas() const {
    return presenter_ ? presenter_->linhas() : QStringList();
}

// Counts the presenter's rows, not the grid's, and gives 0 before the first opening.
int TF_PesquisaGlobalSql::linhasNaGrade() const {
    return presenter_ ? presenter_->resultado().rowCount() : 0;
}

pesquisa::ModoCaixa TF_PesquisaGlobalSql::modo() const {
    if (rbMinusculas->isChecked())
        return pesquisa::ModoCaixa::Minusculas;
    if (rbIdentico->isChecked())
        return pesquisa::ModoCaixa::Identico;
    return pesquisa::ModoCaixa::Maiusculas;
}

void TF_PesquisaGlobalSql::mostraResultado() {
    std::vector<GridColumn> colunas;
    for (const QString& nome : presenter_->colunas()) {
        GridColumn c;
        c.caption = nome;
        c.field = nome;
        c.width = 120;
        // ROWID is hidden but stays in the result, so column numbers still count it: for ROWID,
        // NOME a resultField of 1 returns the ROWID.
        c.visible = !(variante5_ && nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
        colunas.push_back(c);
    }
    // The grid takes the current result set before its columns change: the one it held may be gone
    // with the previous statement's presenter.
    grdPesquisa->setResult(&presenter_->resultado());
    grdPesquisa->setColumns(std::move(colunas));
    recarregaGrade();
}

void TF_PesquisaGlobalSql::ajustaLarguras() {
    if (!grdPesquisa->fillsWidth())
        grdPesquisa->view()->resizeColumnsToContents();
}

// Column and operator numbers count from 1. The result stays an invalid QVariant on cancel,
// without a current row, or when resultField is outside 1 to the column count.
QVariant TF_PesquisaGlobalSql::abre(const QString& sql, int resultField, int defaultField,
                                    int defaultOperator, pgStyle style, const QString& orderField) {
    presenter_ = std::make_unique<pesquisa::PesquisaPresenter>(database_());
    {
        // The enclosing block ends before exec, so the wait cursor does not stay on while the user
        // works in the dialog.
        CursorEspera espera;
        presenter_->abre(pesquisa::linhasVariante(sql));
        // The sort column as the query spells it (a server that folds unquoted names to lower case
        // reports them so); "ORDER BY" and the name in double quotes follow the ORDER BY marker.
        const QString ordem = orderField.trimmed();
        // For example, an orderField of "nome" becomes "NOME" when the query reports it so; a name
        // that matches no column is passed on as given.
        if (variante5_ && !ordem.isEmpty()) {
            QString coluna = ordem;
            for (const QString& c : presenter_->colunas())
                if (c.compare(ordem, Qt::CaseInsensitive) == 0)
                    coluna = c;
            presenter_->ordena(coluna);
        }
    }
    mostraResultado();
    painel_ = style == pgStyle::pgWordSearch;
    // painel_ also steers showEvent and btnLocalizarClick; the F3 action is disabled along with
    // the hidden panel.
    pnlPesquisa->setVisible(painel_);
    mnuPesquisar->setEnabled(painel_);
    cmbCampo->clear();
    if (painel_) {
        cmbCampo->addItems(presenter_->colunas());
        // The default is chosen while ROWID is still listed. With ROWID, CODIGO, NOME a
        // defaultField of 3 picks NOME, which stays selected when ROWID is removed and it moves
        // from index 2 to 1. A defaultField of 0 selects nothing, and searches then return at
        // once.
        cmbCampo->setCurrentIndex(defaultField - 1);
        cmbOperador->setCurrentIndex(defaultOperator - 1);
        // The loop runs from the end so that a removal does not shift the entries still to be
        // checked.
        if (variante5_)
            for (int i = cmbCampo->count() - 1; i >= 0; --i)
                if (cmbCampo->itemText(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
                    cmbCampo->removeItem(i);
    }
    edtPesquisa->clear();
    // Needed besides the textChanged handler, because clearing a field that is already empty emits
    // no signal.
    btnLocalizar->setEnabled(!variante5_);
    QVariant resultado;
    if (exec() == QDialog::Accepted) {
        const int linha = grdPesquisa->currentRow();
        if (linha >= 0 && resultField >= 1 && resultField <= presenter_->resultado().columnCount())
            resultado = presenter_->resultado().at(linha, resultField - 1).toVariant();
    }
    // The value is read out above, before the presenter is closed.
    presenter_->fecha();
    return resultado;
}

void TF_PesquisaGlobalSql::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    menus_->instalaTeclas();
    if (painel_) {
        edtPesquisa->setFocus();
        edtPesquisa->selectAll();
    } else {
        grdPesquisa->view()->setFocus();
    }
}

void TF_PesquisaGlobalSql::btnLocalizarClick() {
    // The menu actions call this directly, so the conditions are checked here and not left to the
    // button's state.
    if (!presenter_ || !painel_ || cmbCampo->currentIndex() < 0)
        return;
    {
        CursorEspera espera;
        presenter_->pesquisa(cmbCampo->currentText(), cmbOperador->currentText(), modo(),
                             edtPesquisa->text());
    }
    recarregaGrade();
    // A single hit counts as the choice. recarregaGrade has already made row 0 current, and that
    // is the row abre reads after accept.
    if (variante5_ && linhasNaGrade() == 1)
        SpeedButton2Click();
}

// Runs after each change of the rows. Making the first row current means OK has a row to return
// whenever the list is not empty.
void TF_PesquisaGlobalSql::recarregaGrade() {
    grdPesquisa->reload();
    ajustaLarguras();
    if (linhasNaGrade() > 0)
        grdPesquisa->setCurrentRow(0);
}

// Gives subclasses the wait cursor, since CursorEspera is local to this source file.
void TF_PesquisaGlobalSql::comCursorEspera(const std::function<void()>& work) {
    CursorEspera espera;
    work();
}

void TF_PesquisaGlobalSql::ordenaPorTitulo(int coluna) {
    if (!presenter_)
        return;
    {
        CursorEspera espera;
        // The grid column number is turned into a field name first, because the presenter sorts by
        // name. The reload then puts the current row back on the first one.
        presenter_->ordena(grdPesquisa->sortFieldName(coluna));
    }
    recarregaGrade();
}

void TF_PesquisaGlobalSql::SpeedButton2Click() {
    accept();
}

void TF_PesquisaGlobalSql::SpeedButton1Click() {
    reject();
}

TF_PesquisaGlobal2::TF_PesquisaGlobal2(std::function<Database&()> database, QWidget* parent)
    : TF_PesquisaGlobalSql(std::move(database), false, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

// Passes no order field; abre would ignore one here anyway, as it sorts only with variante5_.
QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    return abre(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(std::function<Database&()> database, QWidget* parent)
    : TF_PesquisaGlobalSql(std::move(database), true, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    return abre(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

} // namespace ui
