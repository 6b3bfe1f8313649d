/*
 * Runs the weighing station window: a carcass label is read or typed, the scale's weight is shown
 * and confirmed, and the lists of weighings and chambers are refreshed. Readings travel from the
 * devices object to the presenter, whose signals call the display methods that copy its state into
 * the widgets. The presenter is born in FormShow, once the terminal's parametrization has
 * completed the context, so handlers connected in the constructor test for it first. Dialogs and
 * message boxes opened here hold the presenter's event retention, so that no reading is handled
 * behind them. Closing ends the presenter before the devices.
 */
#include "weighing/tf_pesagemconferenciacarcacadetalhe.h"

#include "core/displayformat.h"
#include "core/feedback.h"
#include "core/guard.h"
#include "devices/carregaparametrizacao.h"
#include "devices/configuracaodispositivos.h"
#include "devices/portas.h"
#include "forms/datagrid.h"
#include "messages/mostramensagempadrao.h"
#include "password/tf_verificasenha.h"
#include "session/database.h"
#include "station/estornopresenter.h"
#include "station/modelosgradeestacao.h"
#include "station/registroestacao.h"
#include "weighing/configuracaoestacao.h"
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"
#include "weighing/tf_pesagemgancheirasegundaviagarrao.h"
#include "weighing/tf_quarteioimpressora.h"
#include "widgets/criaretq.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Points at the station shown last. FormShow sets it, not the constructor, so it stays null while
// a station is built but not yet shown.
TF_PesagemConferenciaCarcacaDetalhe* F_PesagemConferenciaCarcacaDetalhe = nullptr;

// QT_TRANSLATE_NOOP only marks the text for the translation files. The lookup happens in tr() at
// the moment of the refusal, so the message follows the language then in use; the context named
// here must stay the class name for tr() to find it.
const char* const TF_PesagemConferenciaCarcacaDetalhe::kSemPermissaoSegundaVia =
    QT_TRANSLATE_NOOP("TF_PesagemConferenciaCarcacaDetalhe",
                      "Usuário sem permissão para emitir segunda via de etiqueta! Verifique as permissões no "
                      "cadastro de funcionário!");

namespace {

// Lime is both the colour of the weight figures and that of the lit confirmation indicator.
const QColor kLima(0, 255, 0);
const QColor kVermelho(255, 0, 0);
const QColor kMarinho(0, 0, 128);
const QColor kVerde(0, 128, 0);
// Background of the label field while it cannot be typed in.
const QColor kFaceBotao(212, 208, 200);

// The column numbers are taken from the model, so a new column order there carries over to the
// grid set up in montaGrades without a change here.
enum ColunaResumo {
    ResumoDataAbate = ResumoCamaraModel::DataAbate,
    ResumoCamara = ResumoCamaraModel::CodigoCamara,
    ResumoDescricao = ResumoCamaraModel::DescricaoCamara,
    ResumoTotal = ResumoCamaraModel::CabecasCamara,
    ResumoConferir = ResumoCamaraModel::Conferir,
    ResumoPesadas = ResumoCamaraModel::CabecasPesadas,
    ResumoRestantes = ResumoCamaraModel::Restantes
};

// Colours a widget through its palette. Three text roles are set because labels, edit fields and
// buttons each draw their text with a different one, and the same call serves them alike.
void colore(QWidget* w, const QColor& texto, const QColor& fundo = {}) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::ButtonText, texto);
    // A default QColor is invalid and stands for "leave the background as it is". With a real
    // colour, auto fill must be switched on too, since a plain label does not paint its own
    // background.
    if (fundo.isValid()) {
        p.setColor(QPalette::Window, fundo);
        p.setColor(QPalette::Base, fundo);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

// Makes one figure or caption of the black weight panel. It is called from the constructor's
// initialiser list, so the panel passed as parent has to exist by then.
QLabel* rotuloPeso(QWidget* parent, const char* nome, int pontos) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(true);
    l->setFont(f);
    colore(l, kLima, Qt::black);
    return l;
}

QLabel* rotulo(QWidget* parent, const char* nome) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

// Builds the widgets, the models and the connections but opens no device and starts no weighing;
// that waits for FormShow. C++ initialises members in the order of their declaration, not of this
// list, so the group boxes and the weight panel must be declared before the widgets that take them
// as parent.
TF_PesagemConferenciaCarcacaDetalhe::TF_PesagemConferenciaCarcacaDetalhe(Database& database,
                                                                         ContextoEstacao contexto,
                                                                         qint64 itemBalanca, QWidget* parent)
    : ui::TF_Single_Form5(parent), database_(&database), contexto_(std::move(contexto)),
      itemBalanca_(itemBalanca),
      btnAbrirPesagem_(addToolButton(QStringLiteral("btnAbrirPesagem"), QString(), QString(), {130, 26})),
      btnEstorno_(addToolButton(QStringLiteral("btnEstorno"), QString(), QString(), {110, 26})),
      btnSegundaViaGarrao_(
          addToolButton(QStringLiteral("btnSegundaViaGarrao"), QString(), QString(), {170, 26})),
      grpEtiqueta_(new QGroupBox(clientArea())), chkManual_(new QCheckBox(grpEtiqueta_)),
      edtManualID_(new QLineEdit(grpEtiqueta_)), lblEspecie_(rotulo(grpEtiqueta_, "lblEspecie")),
      lblBanda_(rotulo(grpEtiqueta_, "lblBanda")), lblDataAbate_(rotulo(grpEtiqueta_, "lblDataAbate")),
      lblLote_(rotulo(grpEtiqueta_, "lblLote")), lblSequencia_(rotulo(grpEtiqueta_, "lblSequencia")),
      DBText1_(rotulo(grpEtiqueta_, "DBText1")), DBText2_(rotulo(grpEtiqueta_, "DBText2")),
      DBText3_(rotulo(grpEtiqueta_, "DBText3")), DBText4_(rotulo(grpEtiqueta_, "DBText4")),
      DBText6_(rotulo(grpEtiqueta_, "DBText6")), grpPesagem_(new QGroupBox(clientArea())),
      pnlPesos_(new QFrame(grpPesagem_)), lblPesoBruto_(rotuloPeso(pnlPesos_, "lblPesoBruto", 10)),
      txtPesoBruto_(rotuloPeso(pnlPesos_, "txtPesoBruto", 22)),
      lblTara_(rotuloPeso(pnlPesos_, "lblTara", 10)), txtTara_(rotuloPeso(pnlPesos_, "txtTara", 22)),
      lblPesoLiquido_(rotuloPeso(pnlPesos_, "lblPesoLiquido", 10)),
      txtPesoLiquido_(rotuloPeso(pnlPesos_, "txtPesoLiquido", 34)),
      lblPesagemDesativada_(rotuloPeso(pnlPesos_, "lblPesagemDesativada", 22)),
      lblPesoAbateCaption_(rotuloPeso(pnlPesos_, "lblPesoAbateCaption", 10)),
      lblPesoAbate_(rotuloPeso(pnlPesos_, "lblPesoAbate", 22)),
      lblTaraEdit_(rotulo(grpPesagem_, "lblTaraEdit")), edtTara_(new QDoubleSpinBox(grpPesagem_)),
      btnConfirma_(new QToolButton(grpPesagem_)), LedConfirma_(rotulo(grpPesagem_, "LedConfirma")),
      chkPesagemAuto_(new QCheckBox(grpPesagem_)), lblEstadoBalanca_(rotulo(grpPesagem_, "lblEstadoBalanca")),
      cxGridPesagemConfernecia_(new ui::DataGrid(clientArea())),
      cxGridResumoCamara_(new ui::DataGrid(clientArea())),
      modeloPesagens_(new PesagensConferenciaModel(this)), modeloResumo_(new ResumoCamaraModel(this)),
      lblMensagem_(rotulo(clientArea(), "lblMensagem")),
      dispositivos_(new DispositivosEstacao(database, this)), F_QuarteioImpressora_(nullptr), avisos_(this),
      iniciaEtiqueta_([](const TEtiqueta& etiqueta) { CriarEtq(etiqueta, false); }) {
    setObjectName(QStringLiteral("F_PesagemConferenciaCarcacaDetalhe"));
    setSizeable(true);
    criaTrilha();
    montaTela();
    montaGrades();
    // Created after the initialiser list, where the pointer starts as null. FormShow and
    // closeEvent use it without a test, so it must exist before the window is shown.
    F_QuarteioImpressora_ = new TF_QuarteioImpressora(this);

    connect(btnAbrirPesagem_, &QToolButton::clicked, this, ui::guarded([this] { btnAbrirPesagemClick(); }));
    connect(btnEstorno_, &QToolButton::clicked, this, ui::guarded([this] { btnEstornoClick(); }));
    connect(btnSegundaViaGarrao_, &QToolButton::clicked, this,
            ui::guarded([this] { btnSegundaViaGarraoClick(); }));
    // The signal is clicked, not toggled: FormShow sets the box by code, which emits no click, and
    // then calls chkManualClick itself. With toggled the mode change would run twice there.
    connect(chkManual_, &QCheckBox::clicked, this, ui::guarded([this] { chkManualClick(); }));
    connect(btnConfirma_, &QToolButton::clicked, this, [this] {
        if (!presenter_ || !btnConfirma_->isEnabled())
            return;
        // A failed confirmation is reported while the station's device events are still held.
        const auto retencao = presenter_->retem();
        // The guard is placed inside the lambda on purpose. Wrapped around the whole lambda, as in
        // the other connections, it would report the error after retencao had already been
        // released.
        ui::runGuarded([this] { presenter_->btnConfirmaClick(); });
    });
    connect(chkPesagemAuto_, &QCheckBox::toggled, this, ui::guarded([this](bool on) {
                if (presenter_)
                    presenter_->setPesagemAutomatica(on);
            }));
    // The field reports while it is being typed in: keying 12 gives 1 and then 12, and both go to
    // the presenter. The comparison stops a value the presenter already has from being sent again.
    connect(edtTara_, &QDoubleSpinBox::valueChanged, this, ui::guarded([this](double v) {
                if (presenter_ && presenter_->tara() != v)
                    presenter_->setTara(v);
            }));
    // Comes once, on Enter or when the field loses the focus, so the tare is registered when its
    // entry is complete and not at each key.
    connect(edtTara_, &QDoubleSpinBox::editingFinished, this, ui::guarded([this] {
                if (presenter_)
                    presenter_->registraTaraManual();
            }));
    // Labels are kept in capitals while they are typed: "ab1" becomes "AB1" in the field and in
    // the presenter. setText does not emit textEdited, so the correction does not call this
    // handler again.
    connect(edtManualID_, &QLineEdit::textEdited, this, ui::guarded([this](const QString& texto) {
                const QString maiusculas = texto.toUpper();
                if (maiusculas != texto) {
                    const int cursor = edtManualID_->cursorPosition();
                    // setText moves the cursor to the end. Putting it back lets the operator
                    // correct a character in the middle of the label and go on typing there.
                    edtManualID_->setText(maiusculas);
                    edtManualID_->setCursorPosition(cursor);
                }
                if (presenter_)
                    presenter_->setEtiqueta(maiusculas);
            }));
    // The focus-out event is delivered to the field, not to the form, so the form has to filter it
    // to learn that the operator has left the label.
    edtManualID_->installEventFilter(this);

    // The devices: readings and labels for the presenter, the scale's state for its label. Scale
    // strings are parsed only while a half is weighed.
    dispositivos_->setAceitaLeituras([this] { return presenter_ && presenter_->Pesando(); });
    connect(dispositivos_, &DispositivosEstacao::leituraBalanca, this, [this](const LeituraBalanca& leitura) {
        if (presenter_)
            presenter_->LeituraGenerica(leitura);
    });
    // Labels take a detour through etiquetaDoLeitor, unlike weights, because an accepted packet
    // also moves the focus and clears what the reader has pending.
    connect(dispositivos_, &DispositivosEstacao::etiquetaLida, this,
            [this](const QString& pacote) { etiquetaDoLeitor(pacote); });
    connect(dispositivos_, &DispositivosEstacao::estadoBalancaAlterado, this,
            [this] { mostraEstadoBalanca(); });

    resize(1024, 700);
    // Comes after montaGrades, whose columns take the captions and bands, and before a presenter
    // exists, so the F1 button gets its opening caption here.
    translateTexts();
}

// Takes the window apart in a fixed order: the fields are silenced, the devices closed, their
// signals cut and the grids detached, all while the members that the handlers use are still alive.
TF_PesagemConferenciaCarcacaDetalhe::~TF_PesagemConferenciaCarcacaDetalhe() {
    FormDestroy();
    // The window's base class hides it as it goes, after the form's members, and the focus it moves
    // makes fields report (the tare field's end of editing): nothing they report reaches the form.
    for (QWidget* campo : findChildren<QWidget*>())
        disconnect(campo, nullptr, this, nullptr);
    // Closed before its signals are cut: a change of state reported during the closing still finds
    // the labels and the presenter in place.
    dispositivos_->fecha();
    // The devices go with the form's children, after its widgets: nothing they report reaches it.
    disconnect(dispositivos_, nullptr, this, nullptr);
    // Grids and models are destroyed later, along with the form's children. Detached here, no grid
    // still refers to a model when that happens.
    cxGridPesagemConfernecia_->setModel(nullptr);
    cxGridResumoCamara_->setModel(nullptr);
    // Another station may have been shown since and taken the pointer; clearing it unconditionally
    // would lose that one.
    if (F_PesagemConferenciaCarcacaDetalhe == this)
        F_PesagemConferenciaCarcacaDetalhe = nullptr;
}

// Arranges the widgets that the constructor has created and gives them fonts, limits and object
// names. The visible texts are left to translateTexts, so that a change of language does not touch
// the layout. Runs once, as a widget takes a single layout.
void TF_PesagemConferenciaCarcacaDetalhe::montaTela() {
    // Label group.
    grpEtiqueta_->setObjectName(QStringLiteral("grpEtiqueta"));
    chkManual_->setObjectName(QStringLiteral("chkManual"));
    edtManualID_->setObjectName(QStringLiteral("edtManualID"));
    QFont grande = edtManualID_->font();
    grande.setPointSize(18);
    grande.setBold(true);
    edtManualID_->setFont(grande);
    // The limit also cuts text set by code, so a longer label coming from the presenter shows its
    // first 30 characters.
    edtManualID_->setMaxLength(30);
    auto* etiqueta = new QGridLayout(grpEtiqueta_);
    etiqueta->addWidget(chkManual_, 0, 0, 1, 2);
    etiqueta->addWidget(edtManualID_, 1, 0, 1, 2);
    const std::pair<QLabel*, QLabel*> detalhes[] = {{lblEspecie_, DBText1_},
                                                    {lblBanda_, DBText2_},
                                                    {lblDataAbate_, DBText3_},
                                                    {lblLote_, DBText4_},
                                                    {lblSequencia_, DBText6_}};
    // Rows 0 and 1 hold the check box and the label field, so the five pairs of caption and value
    // fill rows 2 to 6.
    int linha = 2;
    for (const auto& [caption, valor] : detalhes) {
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        etiqueta->addWidget(caption, linha, 0);
        etiqueta->addWidget(valor, linha, 1);
        ++linha;
    }
    etiqueta->setColumnStretch(1, 1);
    // After the loop linha is 7, an empty row. It takes up the spare height and keeps the details
    // together at the top.
    etiqueta->setRowStretch(linha, 1);

    // Weighing group: the black weight panel, the tare, confirmation and automatic mode.
    grpPesagem_->setObjectName(QStringLiteral("grpPesagem"));
    pnlPesos_->setObjectName(QStringLiteral("pnlPesos"));
    colore(pnlPesos_, kLima, Qt::black);
    auto* pesos = new QGridLayout(pnlPesos_);
    pesos->addWidget(lblPesoBruto_, 0, 0);
    pesos->addWidget(txtPesoBruto_, 1, 0);
    pesos->addWidget(lblTara_, 0, 1);
    pesos->addWidget(txtTara_, 1, 1);
    pesos->addWidget(lblPesoAbateCaption_, 0, 2);
    pesos->addWidget(lblPesoAbate_, 1, 2);
    pesos->addWidget(lblPesoLiquido_, 2, 0, 1, 3);
    pesos->addWidget(txtPesoLiquido_, 3, 0, 1, 3);
    // Lies over the whole panel, 4 rows by 3 columns, in the same cells as the weights. It stays
    // hidden until mostraExibicao has a text for it.
    pesos->addWidget(lblPesagemDesativada_, 0, 0, 4, 3);
    lblPesagemDesativada_->setAlignment(Qt::AlignCenter);
    lblPesagemDesativada_->hide();

    lblTaraEdit_->setBuddy(edtTara_);
    edtTara_->setObjectName(QStringLiteral("edtTara"));
    edtTara_->setLocale(ui::libraryLocale());
    // Must come before setRange, which rounds its limits to the current number of decimals: with
    // the default of 2, 99999.999 would become 100000.00 and stay so.
    edtTara_->setDecimals(3);
    edtTara_->setRange(-99999.999, 99999.999);
    edtTara_->setGroupSeparatorShown(true);
    edtTara_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtTara_->setAlignment(Qt::AlignRight);
    btnConfirma_->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma_->setMinimumSize(150, 32);
    LedConfirma_->setFixedSize(22, 22);
    // The indicator is a label without text; what the operator sees is its filled background,
    // which mostraExibicao switches between lime and dark green.
    LedConfirma_->setAutoFillBackground(true);
    chkPesagemAuto_->setObjectName(QStringLiteral("chkPesagemAuto"));
    QFont estado = lblEstadoBalanca_->font();
    estado.setBold(true);
    lblEstadoBalanca_->setFont(estado);

    auto* controles = new QHBoxLayout;
    controles->addWidget(lblTaraEdit_);
    controles->addWidget(edtTara_);
    controles->addSpacing(12);
    controles->addWidget(btnConfirma_);
    controles->addWidget(LedConfirma_);
    controles->addSpacing(12);
    controles->addWidget(chkPesagemAuto_);
    controles->addStretch(1);
    controles->addWidget(lblEstadoBalanca_);
    auto* pesagem = new QVBoxLayout(grpPesagem_);
    pesagem->addWidget(pnlPesos_, 1);
    pesagem->addLayout(controles);

    // Message line.
    lblMensagem_->setAlignment(Qt::AlignCenter);
    QFont mensagem = lblMensagem_->font();
    mensagem.setPointSize(14);
    mensagem.setBold(true);
    lblMensagem_->setFont(mensagem);
    lblMensagem_->setMinimumHeight(30);
    colore(lblMensagem_, Qt::yellow, Qt::black);

    cxGridPesagemConfernecia_->setObjectName(QStringLiteral("cxGridPesagemConfernecia"));
    cxGridResumoCamara_->setObjectName(QStringLiteral("cxGridResumoCamara"));

    auto* topo = new QHBoxLayout;
    topo->addWidget(grpEtiqueta_, 2);
    topo->addWidget(grpPesagem_, 3);
    auto* grades = new QHBoxLayout;
    grades->addWidget(cxGridPesagemConfernecia_, 3);
    grades->addWidget(cxGridResumoCamara_, 2);
    // Kept because repartirGrades changes the stretch factors of this layout later. The 3 and 2
    // given above hold until both grids can tell their widths.
    grades_ = grades;
    for (ui::DataGrid* grade : {cxGridPesagemConfernecia_, cxGridResumoCamara_})
        connect(grade, &ui::DataGrid::contentWidthChanged, this, [this] { repartirGrades(); });
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(topo, 2);
    layout->addLayout(grades, 3);
    layout->addWidget(lblMensagem_);
}

// The two grids share the width by what their columns need (3 to 2 until they know): both whole
// when there is room, else the description columns give way first, then each in proportion to what
// it needs without them.
void TF_PesagemConferenciaCarcacaDetalhe::repartirGrades() {
    // Widths are in pixels. largura is the room the two grids really share, so the gap between
    // them is taken off first.
    const int pesagens = cxGridPesagemConfernecia_->contentWidth();
    const int resumo = cxGridResumoCamara_->contentWidth();
    const int largura = grades_->geometry().width() - grades_->spacing();
    // Without known widths or any room there is nothing to divide, and the factors already set
    // stay in force. The test also keeps zero out of the divisor of the first case below.
    if (pesagens <= 0 || resumo <= 0 || largura <= 0)
        return;
    const int minimoPesagens = cxGridPesagemConfernecia_->minimumContentWidth();
    const int minimoResumo = cxGridResumoCamara_->minimumContentWidth();
    int parte = 0; // the latest weighings' width
    // Both fit, and the spare room is shared by need. With needs of 300 and 200 in 600, the spare
    // 100 gives 60 to the weighings: parte is 360 and the summary gets 240.
    if (pesagens + resumo <= largura)
        parte = pesagens + (largura - pesagens - resumo) * pesagens / (pesagens + resumo);
    else if (minimoPesagens + minimoResumo <= largura) {
        // The shortage is shared by what each grid can give up. With needs of 500 and 300,
        // minimums of 400 and 250 and a room of 700, 100 is missing and the slack is 100 and 50:
        // the weighings give 66 and keep 434, the summary gets 266, both above their minimum.
        const int folgaPesagens = pesagens - minimoPesagens;
        const int folgas = folgaPesagens + resumo - minimoResumo;
        parte = pesagens - (pesagens + resumo - largura) * folgaPesagens / std::max(folgas, 1);
    } else
        parte = largura * minimoPesagens / (minimoPesagens + minimoResumo);
    // The pixel counts serve directly as stretch factors. They are held at 1 or more because a
    // factor of 0 takes no share of the stretch.
    grades_->setStretchFactor(cxGridPesagemConfernecia_, std::max(parte, 1));
    grades_->setStretchFactor(cxGridResumoCamara_, std::max(largura - parte, 1));
    // Applies the new shares at once instead of waiting for the next layout pass.
    grades_->activate();
}

// A resize changes the room without necessarily changing what the columns need, so the split is
// worked out here as well as on contentWidthChanged.
void TF_PesagemConferenciaCarcacaDetalhe::resizeEvent(QResizeEvent* event) {
    ui::TF_Single_Form5::resizeEvent(event);
    repartirGrades();
}

// Describes the columns of both grids and ties each grid to its model. Captions are left to
// translateTexts, which lists them in the same order as the columns here; the two must be changed
// together.
void TF_PesagemConferenciaCarcacaDetalhe::montaGrades() {
    // The station's "Windows Standard" banded style.
    ui::GridStyle estilo;
    estilo.content = Qt::white;
    estilo.contentEven = QColor(241, 240, 237);
    estilo.header = QColor(222, 222, 188);
    estilo.footer = QColor(212, 208, 200);
    estilo.selection = QColor(10, 36, 106);
    estilo.selectionText = Qt::white;
    estilo.band = QColor(0, 0, 160);
    estilo.bandText = Qt::white;

    // One entry per model column, so the index in this vector is also the model's column number,
    // and the field names can be copied across by index.
    std::vector<ui::GridColumn> pesagens(PesagensConferenciaModel::NumeroColunas);
    for (size_t i = 0; i < pesagens.size(); ++i)
        pesagens[i].field = modeloPesagens_->fieldName(static_cast<int>(i));
    pesagens[0].kind = ui::DisplayKind::Date;
    pesagens[0].width = 90;
    pesagens[1].width = 90;
    pesagens[6].kind = ui::DisplayKind::Number;
    pesagens[6].format = QStringLiteral("##,###,##0.0");
    pesagens[6].alignment = Qt::AlignRight | Qt::AlignVCenter;
    pesagens[5].width = 150;
    // Hidden but not left out: the cell styler below reads this column, PESO_FRIO_MAIOR, to choose
    // the colour of the text.
    pesagens[7].visible = false;
    pesagens[PesagensConferenciaModel::DescricaoEspecie].givesWay = true;
    // The query's situations, shown in the screen's language.
    pesagens[PesagensConferenciaModel::Situacao].displayText = [](const QString& situacao) {
        // The comparison is with the query's own words, before translation, so these literals must
        // match what the query returns, whatever language the screen is in.
        if (situacao == QLatin1String("Liberada"))
            return tr("Liberada");
        if (situacao == QLatin1String("Pendente"))
            return tr("Pendente");
        // A situation other than these two is shown as it came, not as an empty cell.
        return situacao;
    };
    for (int i : {2, 3, 4})
        pesagens[static_cast<size_t>(i)].alignment = Qt::AlignRight | Qt::AlignVCenter;
    cxGridPesagemConfernecia_->setColumns(std::move(pesagens));
    cxGridPesagemConfernecia_->setSource(modeloPesagens_);
    cxGridPesagemConfernecia_->setGridStyle(estilo);
    cxGridPesagemConfernecia_->setFillWidth(true, ui::DataGrid::FillRule::ContentFirst);
    // The later rule wins: text starts green, turns red when PESO_FRIO_MAIOR is 1, and is white on
    // dark blue in a selected cell. A selected row therefore does not show whether it was red or
    // green.
    cxGridPesagemConfernecia_->setCellStyler([](const ui::CellContext& cell, ui::CellColors& cores) {
        cores.text = QColor(0, 185, 0);
        if (cell.value(u"PESO_FRIO_MAIOR").toString() == QLatin1String("1"))
            cores.text = QColor(255, 0, 0);
        if (cell.selected) {
            cores.text = Qt::white;
            cores.background = QColor(10, 36, 106);
        }
    });

    std::vector<ui::GridColumn> resumo(ResumoCamaraModel::NumeroColunas);
    for (size_t i = 0; i < resumo.size(); ++i)
        resumo[i].field = modeloResumo_->fieldName(static_cast<int>(i));
    resumo[ResumoDataAbate].kind = ui::DisplayKind::Date;
    resumo[ResumoDescricao].width = 120;
    resumo[ResumoDescricao].givesWay = true;
    // The four head counts share one format and are summed.
    for (int i : {ResumoTotal, ResumoConferir, ResumoPesadas, ResumoRestantes}) {
        auto& c = resumo[static_cast<size_t>(i)];
        c.kind = ui::DisplayKind::Number;
        c.format = QStringLiteral("#,#0.0");
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.summed = true;
        c.width = 80;
    }
    cxGridResumoCamara_->setColumns(std::move(resumo));
    cxGridResumoCamara_->setSource(modeloResumo_);
    cxGridResumoCamara_->setGridStyle(estilo);
    cxGridResumoCamara_->setFillWidth(true, ui::DataGrid::FillRule::ContentFirst);
    // Gathers the chambers under their slaughter date. mostraGrades opens these groups again after
    // a refresh.
    cxGridResumoCamara_->setGroupColumn(ResumoDataAbate);
}

// Brings the station to life in a fixed order: the devices are configured, the context is
// completed from them, the presenter is built on that context and connected, scale and reader are
// opened, and last the presenter starts.
void TF_PesagemConferenciaCarcacaDetalhe::FormShow() {
    ui::TF_Single_Form5::FormShow();
    F_PesagemConferenciaCarcacaDetalhe = this;
    dispositivos_->configura(
        CarregaParametrizacaoPeriferico(database_->connection(), static_cast<qint32>(contexto_.codigoEmpresa),
                                        contexto_.nomeTerminal, static_cast<qint32>(itemBalanca_)));
    // These values are known only after configura, and the presenter receives the context in its
    // constructor, so they have to be filled in before it is created.
    const TParametrizacaoPeriferico& periferico = dispositivos_->parametrizacao();
    contexto_.tipoLeitor = periferico.TipoLeitor;
    contexto_.tempoEspera = periferico.TempoEspera;
    contexto_.numeroDecimais = periferico.NumeroDecimais;
    contexto_.limiteLeituraMs = devices::limiteSemLeituraMs();
    contexto_.intervaloGradesMs = configuracao_estacao::intervaloGradesMs();

    if (presenter_) {
        cxGridPesagemConfernecia_->setModel(nullptr);
        cxGridResumoCamara_->setModel(nullptr);
    }
    presenter_ = std::make_unique<ConferenciaCarcacaDetalhePresenter>(*database_, contexto_, avisos_);
    presenter_->setTrilha(trilha_);
    auto* p = presenter_.get();
    // The signals are connected before abre() so that what it announces on starting already
    // reaches the screen. Display and state changes share one method, which rewrites the whole
    // weighing area from the presenter's snapshot.
    connect(p, &ConferenciaCarcacaDetalhePresenter::exibicaoAlterada, this, [this] { mostraExibicao(); });
    connect(p, &ConferenciaCarcacaDetalhePresenter::estadoAlterado, this, [this] { mostraExibicao(); });
    connect(p, &ConferenciaCarcacaDetalhePresenter::dadosEtiquetaAlterados, this,
            [this] { mostraDadosEtiqueta(); });
    connect(p, &ConferenciaCarcacaDetalhePresenter::gradesAtualizadas, this, [this] { mostraGrades(); });
    connect(p, &ConferenciaCarcacaDetalhePresenter::etiquetaAlterada, this, [this] { mostraEtiqueta(); });
    connect(p, &ConferenciaCarcacaDetalhePresenter::focoEtiqueta, this, [this] { focaEtiqueta(); });
    connect(p, &ConferenciaCarcacaDetalhePresenter::taraAlterada, this, [this] {
        // With the field's signals blocked, a tare set by the presenter is not reported back to it
        // as if it had been typed.
        const QSignalBlocker bloqueio(edtTara_);
        // A tare being typed is already the field's value: setting it again would rewrite the text
        // ("3" becomes "3.000", the cursor at its end) under the operator's next key.
        if (edtTara_->value() != presenter_->tara())
            edtTara_->setValue(presenter_->tara());
        // Read-only is separate from enabled: the field is enabled by the F1 action, while this
        // follows the presenter's rule on whether the tare may be changed.
        edtTara_->setReadOnly(!presenter_->taraEditavel());
    });

    // Message line empty, confirmation, automatic mode and tare disabled; F1 in navy.
    lblMensagem_->clear();
    btnConfirma_->setEnabled(false);
    chkPesagemAuto_->setEnabled(false);
    edtTara_->setEnabled(false);
    pesagemJaEncerrada_ = false;
    // A scale whose decimals lie out of range stays closed: its weights would be off by powers of
    // ten, or no numbers at all.
    if (!dispositivos_->casasDecimaisValidas())
        avisaCasasDecimais();
    dispositivos_->abreBalanca();
    // Reader type "L" starts the station in manual mode, other types with the reader. Setting the
    // box emits no click, so chkManualClick is called here to open or close the reader and to
    // prepare the label field.
    chkManual_->setChecked(periferico.TipoLeitor == QLatin1String("L"));
    presenter_->setManual(chkManual_->isChecked());
    chkManualClick();

    // File and object name form the key under which the printer port is kept; closeEvent saves it
    // with the same pair, so the two calls must agree.
    F_QuarteioImpressora_->lePortaImpressora(configuracao_estacao::arquivoPortaImpressora(), objectName());
    const QString som = configuracao_estacao::arquivoSomOK();
    // A missing sound file is passed on as an empty path instead of a name that cannot be played.
    avisos_.setArquivoSomOK(QFileInfo::exists(som) ? som : QString());

    presenter_->abre();
    // The check box reports only changes, so its present state has to be handed to the new
    // presenter once.
    presenter_->setPesagemAutomatica(chkPesagemAuto_->isChecked());
    // Signals tell of changes; these calls fill the screen with the starting state even if nothing
    // was announced.
    mostraEstadoBalanca();
    mostraExibicao();
    mostraEtiqueta();
    if (edtManualID_->isEnabled())
        edtManualID_->setFocus();
}

// Takes the limit from TBalanca, so the message stays right if the accepted range changes. It only
// informs: FormShow goes on afterwards, and the station opens with its label field in use.
void TF_PesagemConferenciaCarcacaDetalhe::avisaCasasDecimais() const {
    ui::feedback().warningBox(
        QString::fromUtf16(kTituloAdvertencia),
        tr("Número de casas decimais da balança (%1) fora da faixa de 0 a %2! A balança "
           "não será aberta. Corrija a parametrização de periféricos da estação.")
            .arg(dispositivos_->parametrizacao().NumeroDecimais)
            .arg(TBalanca::kCasasDecimaisMaximo));
}

// The three steps share one guard: an error in one of them is reported and skips the rest, but the
// window still closes because the base call lies outside. The destructor closes the devices again,
// so their fecha() must bear a second call.
void TF_PesagemConferenciaCarcacaDetalhe::closeEvent(QCloseEvent* event) {
    ui::runGuarded([this] {
        if (presenter_)
            presenter_->fecha();
        dispositivos_->fecha();
        F_QuarteioImpressora_->gravaPortaImpressora(configuracao_estacao::arquivoPortaImpressora(),
                                                    objectName());
    });
    ui::TF_Single_Form5::closeEvent(event);
}

// Receives a packet from the reader. While a message or dialog is in the way the packet is only
// handed over and the focus is left alone, since moving it then would disturb the operator
// elsewhere.
void TF_PesagemConferenciaCarcacaDetalhe::etiquetaDoLeitor(const QString& pacote) {
    if (!presenter_)
        return;
    if (presenter_->ocupada()) {
        presenter_->leituraLeitor(pacote); // held until the message or dialog in the way has ended
        return;
    }
    presenter_->leituraLeitor(pacote);
    // Moves the operator on to the next field. If the label field had the focus, it is left by
    // this step and passes through eventFilter.
    focusNextChild();
    // Comes last, so that packets left pending while this label was being handled are dropped as
    // well.
    dispositivos_->descartaPendentesLeitor();
}

// Serves both to open and to close the weighing; the presenter decides which by its own state.
void TF_PesagemConferenciaCarcacaDetalhe::btnAbrirPesagemClick() {
    if (!presenter_ || !btnAbrirPesagem_->isEnabled())
        return;
    chkPesagemAuto_->setEnabled(true);
    edtTara_->setEnabled(true);
    // Read before the presenter's call, which switches the state: asked afterwards, the answer
    // would be the opposite one.
    const bool abrindo = !presenter_->pesagemAberta();
    presenter_->btnAbrirPesagemClick();
    // Set on closing and kept while the window stays open, so the button turns green, not navy,
    // once a weighing has been closed.
    if (!abrindo)
        pesagemJaEncerrada_ = true;
    // The label field and the reader are set up again, because whether the field may be edited is
    // asked of the presenter after its state has changed.
    chkManualClick();
    // Displays made during the presenter's call still used the old pesagemJaEncerrada_. This one
    // paints the button with the new value.
    mostraExibicao();
}

// Applies the state of the manual box. It runs on a click and also from FormShow and
// btnAbrirPesagemClick, so it has to work without a change of mode.
void TF_PesagemConferenciaCarcacaDetalhe::chkManualClick() {
    if (!presenter_)
        return;
    // Opening the reader may warn in a modal box.
    const auto retencao = presenter_->retem();
    const bool manual = chkManual_->isChecked();
    presenter_->setManual(manual);
    if (manual) {
        // clear() does not emit textEdited, so the presenter is told separately; otherwise it
        // would keep the label that has just gone from the screen.
        edtManualID_->clear();
        presenter_->setEtiqueta(QString());
        dispositivos_->fechaLeitor();
    } else {
        dispositivos_->abreLeitor();
    }
    // Asked after setManual, so the answer already takes the new mode into account.
    const bool editavel = presenter_->etiquetaEditavel();
    edtManualID_->setReadOnly(!editavel);
    QPalette pal = edtManualID_->palette();
    pal.setColor(QPalette::Base, editavel ? QColor(Qt::white) : kFaceBotao);
    edtManualID_->setPalette(pal);
    // The field takes the focus even when read-only; leaving it then identifies nothing, because
    // edtManualIDExit returns at once.
    edtManualID_->setFocus();
    lblMensagem_->clear();
}

void TF_PesagemConferenciaCarcacaDetalhe::btnEstornoClick() {
    if (!presenter_ || !btnEstorno_->isEnabled())
        return;
    // No confirmation runs behind the dialog; a label read meanwhile waits for its end.
    const auto retencao = presenter_->retem();
    dispositivos_->fechaLeitor();
    // Its destructor reopens the reader and clears the weighing on every way out, an exception
    // included. Being declared after retencao and before the dialog, it runs when the dialog is
    // gone but events are still held. The guard inside matters: an exception leaving a destructor
    // would end the program.
    struct Depois {
        TF_PesagemConferenciaCarcacaDetalhe* estacao;
        ~Depois() {
            ui::runGuarded([this] {
                estacao->dispositivos_->abreLeitor();
                estacao->presenter_->LimpaPesagem();
            });
        }
    } depois{this};
    TF_PesagemConferenciaCarcacaDetalheEstorno estorno(*database_, *presenter_,
                                                       dispositivos_->parametrizacao(), this);
    estorno.exec();
}

// Asks for a password, checks the permission of the user who gave it and then opens the
// second-copy window. The refusal message, too, is shown while events are held.
void TF_PesagemConferenciaCarcacaDetalhe::btnSegundaViaGarraoClick() {
    if (!presenter_)
        return;
    // No confirmation runs behind the password dialog or the second copy; a label read meanwhile
    // waits for their end.
    const auto retencao = presenter_->retem();
    ui::TF_VerificaSenha senha(*database_, this);
    senha.exec();
    // The result of exec() is not used: Conectou decides, and a dialog left without it ends the
    // action without a message.
    if (!senha.Conectou)
        return;
    if (presenter_->PermiteSegundaVia(senha.Usuario->text())) {
        TF_PesagemGancheiraSegundaViaGarrao segundaVia(*database_, iniciaEtiqueta_, this);
        // Given before exec(), so that what is done in the window is recorded under this terminal
        // and the user just identified.
        segundaVia.presenter().setTrilha(trilha_, contexto_.nomeTerminal, senha.Usuario->text());
        segundaVia.exec();
    } else
        ui::MostraMensagemPadrao(tr(kSemPermissaoSegundaVia), 27, true);
}

// Handles the station's function keys after the base class has seen them. Setting key to 0 through
// the reference marks it as used, and this happens even when the button is disabled, so the key
// does not go on to another use.
void TF_PesagemConferenciaCarcacaDetalhe::FormKeyDown(QWidget* sender, int& key,
                                                      Qt::KeyboardModifiers shift) {
    ui::TF_Single_Form5::FormKeyDown(sender, key, shift);
    switch (key) {
    case Qt::Key_F1:
        key = 0;
        if (btnAbrirPesagem_->isEnabled())
            btnAbrirPesagem_->click();
        break;
    case Qt::Key_F2:
        key = 0;
        // F2 alone stops at this focus change; with Ctrl it goes on to the reversal. If the label
        // field had the focus, the move makes it report its label before the dialog opens.
        chkManual_->setFocus();
        if (shift & Qt::ControlModifier)
            btnEstorno_->click();
        break;
    case Qt::Key_F5:
        key = 0;
        if (btnConfirma_->isEnabled())
            btnConfirma_->click();
        break;
    case Qt::Key_F6:
        key = 0;
        if (chkManual_->isEnabled())
            chkManual_->click();
        break;
    case Qt::Key_F8:
        key = 0;
        // Without effect while the tare field is disabled, as it is until F1 has been used.
        edtTara_->setFocus();
        break;
    case Qt::Key_F10:
        key = 0;
        if (btnSegundaViaGarrao_->isVisible())
            btnSegundaViaGarrao_->click();
        break;
    default:
        break;
    }
}

bool TF_PesagemConferenciaCarcacaDetalhe::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtManualID_ && event->type() == QEvent::FocusOut) {
        // Leaving the label field identifies the label; a message window taking the focus is not
        // leaving it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The flag covers focus changes caused by the identification itself: a message or a return
        // to the field may produce another focus-out, which must not identify the same label again
        // inside the first call.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !saindoEtiqueta_) {
            ui::runGuarded([this] { edtManualIDExit(); });
            // A refused or unreadable label gave the focus back to the field while it was being left:
            // the field keeps the focus, so this focus-out no longer happens (delivered, it would
            // take away the selection of the refused label that the next label typed replaces).
            if (edtManualID_->window()->focusWidget() == edtManualID_)
                return true;
        }
    }
    return ui::TF_Single_Form5::eventFilter(watched, event);
}

void TF_PesagemConferenciaCarcacaDetalhe::focaEtiqueta() {
    if (!edtManualID_->isVisible() || !edtManualID_->isEnabled())
        return;
    // The field's text is selected whenever the station puts the operator back in it (after a
    // refusal it still holds the refused label): the next label typed or scanned replaces it.
    edtManualID_->setFocus();
    edtManualID_->selectAll();
}

// Hands the typed label over for identification. A read-only field is passed by, since nothing was
// typed there.
void TF_PesagemConferenciaCarcacaDetalhe::edtManualIDExit() {
    if (!presenter_ || edtManualID_->isReadOnly())
        return;
    saindoEtiqueta_ = true;
    // Clears the flag on leaving the method, by an exception as well; left set, it would keep
    // later departures from the field from identifying their label.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{saindoEtiqueta_};
    // Text placed in the field by code emits no textEdited, so the presenter is given what the
    // field shows now before it judges it.
    presenter_->setEtiqueta(edtManualID_->text());
    presenter_->edtManualIDExit();
}

// Compares first because setText, even with the same text, moves the cursor and drops the
// selection that focaEtiqueta makes for the next label.
void TF_PesagemConferenciaCarcacaDetalhe::mostraEtiqueta() {
    if (presenter_ && edtManualID_->text() != presenter_->etiqueta())
        edtManualID_->setText(presenter_->etiqueta());
}

// Copies the presenter's whole snapshot to the weighing area. It keeps no state of its own and may
// be called at any time, so whoever changes something shown here can simply call it again.
void TF_PesagemConferenciaCarcacaDetalhe::mostraExibicao() {
    if (!presenter_)
        return;
    const ExibicaoPesagem& e = presenter_->exibicao();
    lblPesoBruto_->setText(e.captionBruto);
    lblTara_->setText(e.captionTara);
    lblPesoLiquido_->setText(e.captionLiquido);
    txtPesoBruto_->setText(e.pesoBruto);
    txtTara_->setText(e.tara);
    txtPesoLiquido_->setText(e.pesoLiquido);
    colore(txtPesoLiquido_, e.liquidoVermelho ? kVermelho : kLima, Qt::black);
    lblPesagemDesativada_->setText(e.pesagemDesativada);
    lblPesagemDesativada_->setVisible(!e.pesagemDesativada.isEmpty());
    btnConfirma_->setEnabled(e.confirmaHabilitado);
    // The state is also kept as a property, so it can be read from the widget without judging its
    // colour.
    LedConfirma_->setProperty("ligado", e.indicadorLigado);
    colore(LedConfirma_, Qt::black, e.indicadorLigado ? kLima : QColor(0, 64, 0));
    lblMensagem_->setText(e.mensagem);
    lblPesoAbate_->setText(e.pesoAbate);
    lblPesoAbate_->setVisible(e.pesoAbateVisivel);
    lblPesoAbateCaption_->setVisible(e.pesoAbateVisivel);
    btnAbrirPesagem_->setText(e.captionAbrirPesagem);
    // Red while the weighing is open, green when it is closed after having been open, navy before
    // the first closing.
    colore(btnAbrirPesagem_,
           presenter_->pesagemAberta() ? kVermelho : (pesagemJaEncerrada_ ? kVerde : kMarinho));
}

void TF_PesagemConferenciaCarcacaDetalhe::mostraDadosEtiqueta() {
    // Without a presenter an empty optional takes the place of the label data. The expression may
    // yield a temporary, whose life the const reference extends to the end of the method. With no
    // label the five values are blanked, so details of the previous carcass do not stay on screen.
    const auto& dados = presenter_ ? presenter_->dadosEtiqueta() : std::optional<DadosEtiqueta>();
    DBText1_->setText(dados ? dados->descricaoEspecie : QString());
    DBText2_->setText(dados ? QString::number(dados->banda) : QString());
    DBText3_->setText(dados ? ui::formatDate(dados->dataAbate) : QString());
    DBText4_->setText(dados ? QString::number(dados->idLoteAbate) : QString());
    DBText6_->setText(dados ? QString::number(dados->sequenciaAbate) : QString());
}

// Called from the presenter's own signal, which is why presenter_ is used without a test.
void TF_PesagemConferenciaCarcacaDetalhe::mostraGrades() {
    modeloPesagens_->setRows(presenter_->pesagens());
    modeloResumo_->setRows(presenter_->resumoCamara());
    cxGridResumoCamara_->expandAllGroups();
}

// Uses just the devices and the context, not the presenter, because translateTexts calls it
// already during construction.
void TF_PesagemConferenciaCarcacaDetalhe::mostraEstadoBalanca() {
    QString texto;
    QColor cor;
    switch (dispositivos_->estadoBalanca()) {
    case DispositivosEstacao::EstadoBalanca::SemBalanca:
        texto = tr("Sem balança");
        cor = Qt::darkGray;
        break;
    case DispositivosEstacao::EstadoBalanca::Conectada:
        texto = tr("Balança conectada");
        cor = kVerde;
        break;
    case DispositivosEstacao::EstadoBalanca::SemLeitura:
        texto = tr("Balança sem leitura");
        cor = QColor(200, 120, 0);
        break;
    case DispositivosEstacao::EstadoBalanca::NaoConectada:
        texto = tr("Balança não conectada");
        cor = kVermelho;
        break;
    }
    // The old text is still in the label at this point, so the log gets a line when the state
    // shown changes, not at each refresh. The comparison has to stay ahead of setText.
    if (texto != lblEstadoBalanca_->text())
        qCInfo(lcEstacao).noquote() << QStringLiteral("Terminal %1: %2").arg(contexto_.nomeTerminal, texto);
    lblEstadoBalanca_->setText(texto);
    colore(lblEstadoBalanca_, cor);
}

void TF_PesagemConferenciaCarcacaDetalhe::retranslateUi() {
    ui::TF_Single_Form5::retranslateUi();
    translateTexts();
}

// Sets the visible texts in the current language, at the end of construction and again on a change
// of language. The weight captions are missing here because they come from the presenter.
void TF_PesagemConferenciaCarcacaDetalhe::translateTexts() {
    setWindowTitle(tr("Detalhes da Pesagem Conferência Abate"));
    btnAbrirPesagem_->setToolTip(tr("Inicia Leitura de Pesos da Balança"));
    btnEstorno_->setText(tr("Ctrl+F2-&E&storno"));
    btnEstorno_->setToolTip(tr("Estorna última Pesagem"));
    btnSegundaViaGarrao_->setText(tr("F10-2ª Via Etiq.&Garrão"));
    btnSegundaViaGarrao_->setToolTip(tr("Imprimir Segunda Via Etiqueta Garrão"));
    grpEtiqueta_->setTitle(tr("Etiqueta Carcaça <F2>"));
    chkManual_->setText(tr("<F6>&Manual ID"));
    lblEspecie_->setText(tr("Espécie:"));
    lblBanda_->setText(tr("Banda:"));
    lblDataAbate_->setText(tr("Data Abate:"));
    lblLote_->setText(tr("Lote:"));
    lblSequencia_->setText(tr("Sequencia Abate:"));
    grpPesagem_->setTitle(tr("Pesagem"));
    lblPesoAbateCaption_->setText(tr("Peso Abate"));
    lblTaraEdit_->setText(tr("Tara <F8>:"));
    btnConfirma_->setText(tr("<F5> - &Confirma"));
    btnConfirma_->setToolTip(tr("Confirma Pesagem"));
    chkPesagemAuto_->setText(tr("Pesagem Automática"));
    // The captions follow the column order of montaGrades. The eighth is a bare field name left
    // untranslated, as its column is hidden.
    cxGridPesagemConfernecia_->setCaptions({tr("Data Abate"), tr("Espécie"), tr("Lote"), tr("Sequência"),
                                            tr("Banda"), tr("Serial"), tr("Peso"),
                                            QStringLiteral("PESO_FRIO_MAIOR"), tr("Situação")});
    // A single band spans the grid: it starts at column 0 and covers the model's full number of
    // columns.
    cxGridPesagemConfernecia_->setBands(
        {{tr("Pesagem Conferência"), 0, PesagensConferenciaModel::NumeroColunas}});
    cxGridResumoCamara_->setCaptions({tr("Data Abate"), tr("Câmara"), tr("Descrição"), tr("Total Câmara"),
                                      tr("Conferir"), tr("Conferidas"), tr("Restantes")});
    cxGridResumoCamara_->setBands({{tr("Resumo por Câmara"), 0, ResumoCamaraModel::NumeroColunas}});
    // Once a presenter exists it supplies the F1 caption, which depends on whether the weighing is
    // open; until then the opening text is the right one.
    if (presenter_)
        presenter_->traduzTextos();
    else
        btnAbrirPesagem_->setText(tr("F1-&Abrir Pesagem"));
    mostraEstadoBalanca();
}

// The audit trail: the installation's file unless a test gave another; a failure to write it is told
// once, as a warning of the standard message form, while the station's device events are held.
void TF_PesagemConferenciaCarcacaDetalhe::criaTrilha() {
    trilhaArquivo_ =
        std::make_unique<ArquivoTrilha>(ConfiguracaoTrilha::daInstalacao(), [this](const QString& texto) {
            // The callback runs later, when a write fails, and by then the presenter may or may
            // not exist. Without one there is no retention to take, and the message is shown
            // directly.
            const MensagemEstacao aviso{MensagemEstacao::Forma::Padrao, texto, 12, 0, true};
            if (presenter_) {
                const auto retencao = presenter_->retem();
                avisos_.mostraMensagem(aviso);
            } else
                avisos_.mostraMensagem(aviso);
        });
    // trilhaArquivo_ owns the file trail; trilha_ merely points at the trail in use, which
    // setTrilha may exchange.
    trilha_ = trilhaArquivo_.get();
}

// A null pointer brings back the form's own file trail. A trail given here is not owned, so it
// must outlive its use by the form. A running presenter gets it at once; otherwise FormShow passes
// it on.
void TF_PesagemConferenciaCarcacaDetalhe::setTrilha(TrilhaAuditoria* trilha) {
    trilha_ = trilha ? trilha : trilhaArquivo_.get();
    if (presenter_)
        presenter_->setTrilha(trilha_);
}
