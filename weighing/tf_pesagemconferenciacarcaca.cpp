/*
 * Shows the conference of carcasses for a production line and a date, and opens the weighing
 * station from it. The presenter holds the data, the current line and the grid's model; the form
 * passes it the combo's index and the date, and shows its results. FormShow, the menu, the closing
 * of the line list and the return from weighing all end in B_LocalizaClick, which opens the
 * conference again and checks that the terminal has a scale set up. The station gets its settings
 * through contextoEstacao, which is filled in when it is opened.
 */
#include "weighing/tf_pesagemconferenciacarcaca.h"

#include "core/displayformat.h"
#include "core/feedback.h"
#include "core/guard.h"
#include "forms/datagrid.h"
#include "weighing/habilitacontroles.h"
#include "weighing/lookupcombobox.h"
#include "weighing/tf_pesagemconferenciacarcacadetalhe.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// Set at the end of the constructor and cleared by the destructor, so it is null while no such
// form exists.
TF_PesagemConferenciaCarcaca* F_PesagemConferenciaCarcaca = nullptr;

namespace {

// The values are used as indexes into the column list in buildGrid, and the captions in
// translateTexts are given in this same order. A new column has to be added in all three places.
enum Coluna { ColunaCamara, ColunaDescricao, ColunaDataAbate, ColunaQuantidade };

// Keeps the station's library-wide reference while it is open and releases the station when the
// scope ends, also on an error.
class EstacaoAberta {
  public:
    explicit EstacaoAberta(std::unique_ptr<TF_PesagemConferenciaCarcacaDetalhe> estacao)
        : estacao_(std::move(estacao)) {
        F_PesagemConferenciaCarcacaDetalhe = estacao_.get();
    }
    ~EstacaoAberta() {
        // Cleared only if it still names this station, so a reference set since then by another
        // one is kept. The body runs before estacao_ is destroyed, so the pointer is null before
        // the station goes.
        if (F_PesagemConferenciaCarcacaDetalhe == estacao_.get())
            F_PesagemConferenciaCarcacaDetalhe = nullptr;
    }
    EstacaoAberta(const EstacaoAberta&) = delete;
    EstacaoAberta& operator=(const EstacaoAberta&) = delete;
    TF_PesagemConferenciaCarcacaDetalhe& operator*() const { return *estacao_; }

  private:
    std::unique_ptr<TF_PesagemConferenciaCarcacaDetalhe> estacao_;
};

} // namespace

// Builds the controls without texts, connects them and fills in the captions last. No data is
// loaded here; that waits for FormShow.
TF_PesagemConferenciaCarcaca::TF_PesagemConferenciaCarcaca(Database& database, QWidget* parent)
    : ui::TF_Consult_Form5(parent), presenter_(database), lblLinha_(new QLabel(clientArea())),
      cmbLinha_(new LookupComboBox(clientArea())), lblDataMovimento_(new QLabel(clientArea())),
      edtDataMovimento_(new QDateEdit(clientArea())), grdConferenciaCarcaca_(new ui::DataGrid(clientArea())),
      btnPesagem_(addToolButton(QStringLiteral("btnPesagem"), QString(), QString())),
      PopupMenu1_(new QMenu(this)), Localizar1_(new QAction(this)), Pesagem1_(new QAction(this)) {
    setObjectName(QStringLiteral("F_PesagemConferenciaCarcaca"));
    setKeyPreview(false);
    b_detalhe()->hide();
    b_imprime()->hide();
    btnPesagem_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    lblLinha_->setObjectName(QStringLiteral("lblLinha"));
    lblLinha_->setBuddy(cmbLinha_);
    cmbLinha_->setObjectName(QStringLiteral("cmbLinha"));
    cmbLinha_->setMinimumWidth(320);
    lblDataMovimento_->setObjectName(QStringLiteral("lblDataMovimento"));
    lblDataMovimento_->setBuddy(edtDataMovimento_);
    edtDataMovimento_->setObjectName(QStringLiteral("edtDataMovimento"));
    edtDataMovimento_->setLocale(ui::libraryLocale());
    edtDataMovimento_->setDisplayFormat(QLatin1String(ui::kShortDatePicture));
    edtDataMovimento_->setCalendarPopup(true);
    edtDataMovimento_->setMinimumWidth(110);
    grdConferenciaCarcaca_->setObjectName(QStringLiteral("grdConferenciaCarcaca"));
    buildGrid();

    auto* filtros = new QGridLayout;
    filtros->setContentsMargins(8, 6, 8, 6);
    filtros->setHorizontalSpacing(12);
    filtros->setVerticalSpacing(2);
    filtros->addWidget(lblLinha_, 0, 0);
    filtros->addWidget(cmbLinha_, 1, 0);
    filtros->addWidget(lblDataMovimento_, 0, 1);
    filtros->addWidget(edtDataMovimento_, 1, 1);
    // An empty third column takes the spare width, which keeps the two filters together on the
    // left.
    filtros->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(filtros);
    layout->addWidget(grdConferenciaCarcaca_, 1);

    // The screen's own pop-up menu replaces the base form's; Esc still works through `Sair1`.
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1_->setObjectName(QStringLiteral("Localizar1"));
    Pesagem1_->setObjectName(QStringLiteral("Pesagem1"));
    PopupMenu1_->addAction(Localizar1_);
    PopupMenu1_->addAction(Pesagem1_);
    // Drops all existing connections of this signal, so it has to come before the form connects
    // its own menu, which would otherwise be cut off too.
    disconnect(this, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(this, &QWidget::customContextMenuRequested, this,
            ui::guarded([this](const QPoint& pos) { PopupMenu1_->popup(mapToGlobal(pos)); }));
    connect(Localizar1_, &QAction::triggered, this, ui::guarded([this] { B_LocalizaClick(); }));
    // Goes through the button instead of calling the handler: click() does nothing on a disabled
    // button, so the menu entry follows the button's state.
    connect(Pesagem1_, &QAction::triggered, this, ui::guarded([this] { btnPesagem_->click(); }));
    connect(btnPesagem_, &QToolButton::clicked, this, ui::guarded([this] { btnPesagemClick(); }));
    connect(cmbLinha_, &LookupComboBox::closeUp, this, ui::guarded([this] { cmbLinhaCloseUp(); }));
    // A change of index only tells the presenter which line is current. The search waits for the
    // list to close, so moving through the entries does not reload the grid each time.
    connect(cmbLinha_, &QComboBox::currentIndexChanged, this,
            ui::guarded([this](int index) { presenter_.setLinhaAtual(index); }));

    resize(800, 480);
    // Gives the weighing button its text, as it was added with an empty one, and the grid its
    // captions, for which buildGrid must have run.
    translateTexts();

    if (!presenter_.versaoControleEstoquePermitida()) {
        ui::feedback().errorBox(
            tr("Erro"), tr("Operação não permitida para Versão de Controle de Estoque diferente de 2!"),
            this);
        // The form is still under construction and not yet shown, so a direct close() would not
        // keep it from opening. The queued call runs from the event loop, and is dropped if the
        // form is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { ui::runGuarded([this] { close(); }); }, Qt::QueuedConnection);
    }
    // Handed to the station as utilizandoFator by contextoEstacao.
    fatorAtivo_ = false;
    F_PesagemConferenciaCarcaca = this;
}

TF_PesagemConferenciaCarcaca::~TF_PesagemConferenciaCarcaca() {
    FormDestroy();
    // The presenter (and its model) goes before the child widgets: the grid lets go of it first.
    grdConferenciaCarcaca_->setModel(nullptr);
    // Another instance may have taken over the reference in the meantime; only the form's own
    // entry is cleared.
    if (F_PesagemConferenciaCarcaca == this)
        F_PesagemConferenciaCarcaca = nullptr;
}

void TF_PesagemConferenciaCarcaca::buildGrid() {
    // The model belongs to the presenter; the grid only points to it, which is why the destructor
    // has to detach it.
    grdConferenciaCarcaca_->setModel(&presenter_.modeloConferencia());
    using P = ConferenciaCarcacaPresenter;
    // One entry for each value of Coluna, filled by index. The widths of 80, 460, 104 and 100 add
    // up to 744, within the 800 the form opens with.
    std::vector<ui::GridColumn> colunas(4);
    colunas[ColunaCamara].field = QString::fromLatin1(P::kCampoCodigoCamara);
    colunas[ColunaCamara].width = 80;
    colunas[ColunaDescricao].field = QString::fromLatin1(P::kCampoDescricao);
    colunas[ColunaDescricao].width = 460;
    colunas[ColunaDescricao].givesWay = true;
    colunas[ColunaDataAbate].field = QString::fromLatin1(P::kCampoDataAbate);
    colunas[ColunaDataAbate].width = 104;
    colunas[ColunaDataAbate].kind = ui::DisplayKind::Date;
    colunas[ColunaQuantidade].field = QString::fromLatin1(P::kCampoQuantidade);
    colunas[ColunaQuantidade].width = 100;
    colunas[ColunaQuantidade].kind = ui::DisplayKind::Number;
    colunas[ColunaQuantidade].format = QStringLiteral("0.0");
    colunas[ColunaQuantidade].alignment = Qt::AlignRight | Qt::AlignVCenter;
    colunas[ColunaQuantidade].summed = true;
    // The total in the footer groups its thousands, while the rows use the plain "0.0".
    colunas[ColunaQuantidade].summaryFormat = QStringLiteral("#,#0.0");
    // The list is moved into the grid, so colunas must not be read after this line.
    grdConferenciaCarcaca_->setColumns(std::move(colunas));
    grdConferenciaCarcaca_->setFooterVisible(true);
    grdConferenciaCarcaca_->setFillWidth(true, ui::DataGrid::FillRule::ContentFirst);
}

QDate TF_PesagemConferenciaCarcaca::dataMovimento() const {
    return edtDataMovimento_->date();
}

// Gathers what the station needs from the presenter, the date field and the factor flag. The
// parameters must have been opened before, which btnPesagemClick sees to.
ContextoEstacao TF_PesagemConferenciaCarcaca::contextoEstacao() const {
    ContextoEstacao c;
    c.idLinhaProducao = presenter_.idLinhaProducao();
    c.codigoEmpresa = presenter_.codigoEmpresa();
    c.dataConferencia = dataMovimento();
    c.nomeTerminal = presenter_.estacao();
    c.utilizandoFator = fatorAtivo_;
    // Without parameters the five fields below keep the defaults of ContextoEstacao, and the
    // station still gets its line, company, date and terminal.
    if (const auto& p = presenter_.parametros()) {
        c.taraPesagemCarcaca = p->taraPesagemCarcaca;
        c.ultimasConferenciasCarcacas = p->ultimasConferenciasCarcacas;
        c.quantidadePesagensExibicao = p->quantidadePesagensExibicao;
        c.exibirPesoAbate = p->exibirPesoAbate;
        c.bloqueiaQuarteioPesagemConf = p->bloqueiaQuarteioPesagemConf;
    }
    return c;
}

void TF_PesagemConferenciaCarcaca::FormShow() {
    ui::TF_Consult_Form5::FormShow();
    // Runs before the controls are filled, as it returns the day that goes into the date field.
    // The search comes last because it reads that field.
    const QDate hoje = presenter_.abreTela();
    preencheLinhas();
    edtDataMovimento_->setDate(hoje);
    B_LocalizaClick();
}

void TF_PesagemConferenciaCarcaca::preencheLinhas() {
    // On a filled combo, clear() would report index -1 and the first addItem index 0, and
    // setLinhaAtual would overwrite the very line that is read back below.
    const QSignalBlocker bloqueio(cmbLinha_);
    cmbLinha_->clear();
    for (const LinhaProducao& linha : presenter_.linhas())
        cmbLinha_->addItem(linha.descricao, linha.idLinhaProducao);
    // Entries are added in the order of linhas(), so the presenter's index is also the combo's.
    // The presenter needs no notice of the change, since the value comes from it.
    cmbLinha_->setCurrentIndex(presenter_.linhaAtual());
}

void TF_PesagemConferenciaCarcaca::B_LocalizaClick() {
    ui::TF_Consult_Form5::B_LocalizaClick();
    // The conference is opened before the scale is checked, so a terminal without one has had its
    // list loaded by the time the error box appears.
    presenter_.abreConferencia(dataMovimento());
    if (!presenter_.abreParametroBalanca()) {
        ui::feedback().errorBox(
            tr("Erro"),
            tr("Terminal: %1. É necessário parametrizar a Balança / Leitor para esta estação!")
                .arg(presenter_.estacao()),
            this);
        ui::abortSilently();
    }
}

// Does not compare with the line shown before, so choosing the same line again simply repeats the
// search.
void TF_PesagemConferenciaCarcaca::cmbLinhaCloseUp() {
    B_LocalizaClick();
}

void TF_PesagemConferenciaCarcaca::btnPesagemClick() {
    // Reads the parameters before contextoEstacao copies them, so that the station starts with
    // those in force now and not with those of an earlier opening.
    presenter_.abreParametros();
    ativa = true;
    {
        // The station has this form as its parent and is also owned by the scope. The scope
        // deletes it first, and Qt then removes it from the parent's children, so it is not
        // deleted twice. The block ends after exec(), so the station and its global reference are
        // gone before the search below.
        EstacaoAberta estacao(std::make_unique<TF_PesagemConferenciaCarcacaDetalhe>(
            presenter_.database(), contextoEstacao(), presenter_.idParametroBalancaItem(), this));
        HabilitaControles(&*estacao, ativa);
        (*estacao).B_Sair()->setEnabled(true);
        (*estacao).exec();
    }
    // Loads the list again so that it takes in what was weighed. If an exception leaves the block
    // above, this line is not reached.
    B_LocalizaClick();
}

void TF_PesagemConferenciaCarcaca::retranslateUi() {
    ui::TF_Consult_Form5::retranslateUi();
    translateTexts();
}

// Called by the constructor and again by retranslateUi, so it only sets texts and can be repeated
// on an open form without touching the filters or the data.
void TF_PesagemConferenciaCarcaca::translateTexts() {
    setWindowTitle(tr("Pesagem Conferência Abate"));
    btnPesagem_->setText(tr("&Pesagem"));
    btnPesagem_->setToolTip(tr("Realiza pesagem"));
    lblLinha_->setText(tr("Linha"));
    lblDataMovimento_->setText(tr("Data Movimento"));
    Localizar1_->setText(tr("&Localizar"));
    Pesagem1_->setText(tr("&Pesagem"));
    // The order has to be that of Coluna, since the captions are matched to the columns by
    // position.
    grdConferenciaCarcaca_->setCaptions({tr("Câmara"), tr("Descrição"), tr("Data Abate"), tr("Quantidade")});
}
