/*
 * Implements the dialog that reverses a weighing, either the latest one or the one whose label is
 * entered by reader or by hand. Clicks, typed text, serial packets and function keys are passed to
 * EstornoPresenter, and its alterado signal brings the state back through mostra(), which redraws
 * the whole dialog. The label lookup runs when the label field loses the focus or the search
 * button is pressed. The serial port is set up each time the dialog is shown and released through
 * fechaLeitor() on every way out. Flags stop the redraw, the lookup and the port's release from
 * running twice over.
 */
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"

#include "core/displayformat.h"
#include "core/guard.h"
#include "devices/pacotedados.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "forms/keypreview.h"
#include "station/estornopresenter.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds a detail label: captions stay plain and values are bold. The object name matches the
// member's name, so the label can be found by name in the widget tree.
QLabel* rotulo(QWidget* parent, const char* nome, bool negrito = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nome));
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A tool bar button at least its nominal width and as wide as its caption needs in the screen's
// language (the bar's nominal 76 pixels elide "<F4> &Cancel").
void larguraDaLegenda(QToolButton* botao, int nominal) {
    // Needs the caption already set, because sizeHint() depends on it. With a nominal 76, a hint
    // of 92 gives 92 and a hint of 60 gives 76. The fixed width does not feed back into the hint,
    // so a shorter caption in another language narrows the button again.
    botao->setFixedWidth(std::max(nominal, botao->sizeHint().width()));
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// each group box must be declared before the buttons and labels that take it as parent. Qt parents
// own the widgets, the port and the packet splitter; the presenter is held by a unique_ptr.
TF_PesagemConferenciaCarcacaDetalheEstorno::TF_PesagemConferenciaCarcacaDetalheEstorno(
    Database& database, ConferenciaCarcacaDetalhePresenter& estacao,
    const TParametrizacaoPeriferico& parametrizacao, QWidget* parent)
    : ui::TFilter5(parent), avisos_(this),
      presenter_(std::make_unique<EstornoPresenter>(database, estacao, avisos_)),
      parametrizacao_(parametrizacao), grpEntrada_(new QGroupBox(clientArea())),
      rdbEntradaLeitor_(new QRadioButton(grpEntrada_)), rdbEntradaManual_(new QRadioButton(grpEntrada_)),
      grpOpcao_(new QGroupBox(clientArea())), rdbUltimaPesagem_(new QRadioButton(grpOpcao_)),
      rdbEtiqueta_(new QRadioButton(grpOpcao_)), edtEtiqueta_(new QLineEdit(clientArea())),
      btnPesquisar_(new QToolButton(clientArea())), grpDetalhes_(new QGroupBox(clientArea())),
      lblEspecie_(rotulo(grpDetalhes_, "lblEspecie")), lblBanda_(rotulo(grpDetalhes_, "lblBanda")),
      lblDataAbate_(rotulo(grpDetalhes_, "lblDataAbate")), lblLote_(rotulo(grpDetalhes_, "lblLote")),
      lblSequencia_(rotulo(grpDetalhes_, "lblSequencia")), DBText1_(rotulo(grpDetalhes_, "DBText1", true)),
      DBText2_(rotulo(grpDetalhes_, "DBText2", true)), DBText3_(rotulo(grpDetalhes_, "DBText3", true)),
      DBText4_(rotulo(grpDetalhes_, "DBText4", true)), DBText6_(rotulo(grpDetalhes_, "DBText6", true)),
      ComPortLeitor_(new devices::PortaSerial(devices::PortaSerial::Papel::Leitor, this)),
      ComDataPacketLeitor_(new devices::PacoteDados(this)) {
    setObjectName(QStringLiteral("F_PesagemConferenciaCarcacaDetalheEstorno"));
    grpEntrada_->setObjectName(QStringLiteral("grpEntrada"));
    rdbEntradaLeitor_->setObjectName(QStringLiteral("rdbEntradaLeitor"));
    rdbEntradaManual_->setObjectName(QStringLiteral("rdbEntradaManual"));
    grpOpcao_->setObjectName(QStringLiteral("grpOpcao"));
    rdbUltimaPesagem_->setObjectName(QStringLiteral("rdbUltimaPesagem"));
    rdbEtiqueta_->setObjectName(QStringLiteral("rdbEtiqueta"));
    edtEtiqueta_->setObjectName(QStringLiteral("edtEtiqueta"));
    btnPesquisar_->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    grpDetalhes_->setObjectName(QStringLiteral("grpDetalhes"));
    ComPortLeitor_->setObjectName(QStringLiteral("ComPortLeitor"));
    ComDataPacketLeitor_->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    QFont grande = edtEtiqueta_->font();
    grande.setPointSize(14);
    grande.setBold(true);
    edtEtiqueta_->setFont(grande);

    auto* entrada = new QHBoxLayout(grpEntrada_);
    entrada->addWidget(rdbEntradaLeitor_);
    entrada->addWidget(rdbEntradaManual_);
    auto* opcao = new QHBoxLayout(grpOpcao_);
    opcao->addWidget(rdbUltimaPesagem_);
    opcao->addWidget(rdbEtiqueta_);
    // Made without a parent; the addLayout() call below hands its ownership to the main layout.
    auto* etiqueta = new QHBoxLayout;
    etiqueta->addWidget(edtEtiqueta_, 1);
    etiqueta->addWidget(btnPesquisar_);
    auto* detalhes = new QGridLayout(grpDetalhes_);
    // Each pair becomes one grid row, caption in column 0 and value in column 1, so the order here
    // is the order on screen.
    const std::pair<QLabel*, QLabel*> linhas[] = {{lblEspecie_, DBText1_},
                                                  {lblBanda_, DBText2_},
                                                  {lblDataAbate_, DBText3_},
                                                  {lblLote_, DBText4_},
                                                  {lblSequencia_, DBText6_}};
    int linha = 0;
    for (const auto& [caption, valor] : linhas) {
        detalhes->addWidget(caption, linha, 0);
        detalhes->addWidget(valor, linha, 1);
        ++linha;
    }
    detalhes->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(grpEntrada_);
    layout->addWidget(grpOpcao_);
    layout->addLayout(etiqueta);
    layout->addWidget(grpDetalhes_);

    // Radio buttons of one dialog, two independent choices.
    for (QRadioButton* r : {rdbEntradaLeitor_, rdbEntradaManual_, rdbUltimaPesagem_, rdbEtiqueta_}) {
        // Exclusivity works among buttons with the same parent. The two group boxes therefore keep
        // the entry choice apart from the choice of what to reverse.
        r->setAutoExclusive(true);
        r->installEventFilter(this);
    }
    // The filter turns the field's loss of focus into a label lookup.
    edtEtiqueta_->installEventFilter(this);

    connect(presenter_.get(), &EstornoPresenter::alterado, this, [this] { mostra(); });
    connect(rdbEntradaLeitor_, &QRadioButton::clicked, this,
            ui::guarded([this] { presenter_->rdbEntradaLeitorClick(); }));
    connect(rdbEntradaManual_, &QRadioButton::clicked, this,
            ui::guarded([this] { presenter_->rdbEntradaManualClick(); }));
    connect(rdbUltimaPesagem_, &QRadioButton::clicked, this,
            ui::guarded([this] { presenter_->rdbUltimaPesagemClick(); }));
    connect(rdbEtiqueta_, &QRadioButton::clicked, this, ui::guarded([this] {
                presenter_->rdbEtiquetaClick();
                edtEtiqueta_->setFocus();
            }));
    // textEdited comes from the user's typing only, so the setText() below does not call this
    // handler again. Typing "ab1" gives the presenter "AB1" and rewrites the field to match.
    connect(edtEtiqueta_, &QLineEdit::textEdited, this, ui::guarded([this](const QString& texto) {
                presenter_->setEtiqueta(texto.toUpper());
                if (texto != texto.toUpper())
                    edtEtiqueta_->setText(texto.toUpper());
            }));
    // A mouse click on a tool button does not take the focus by default, so the field's focus-out
    // cannot be relied on here and the lookup is called directly.
    connect(btnPesquisar_, &QToolButton::clicked, this, ui::guarded([this] { edtEtiquetaExit(); }));
    connect(ComDataPacketLeitor_, &devices::PacoteDados::pacote, this,
            ui::guarded([this](const QString& s) { ComDataPacketLeitorPacket(s); }));
    // Drops whatever the port had buffered before it was opened, so that old bytes are not read as
    // a label.
    connect(ComPortLeitor_, &devices::PortaSerial::depoisDeAbrir, this,
            ui::guarded([this] { ComPortLeitor_->limparBuffers(); }));

    translateTexts();
    resize(460, 360);
}

// Covers a dialog destroyed without being closed. The port is a child object and still exists
// here, since Qt deletes children after this body has run.
TF_PesagemConferenciaCarcacaDetalheEstorno::~TF_PesagemConferenciaCarcacaDetalheEstorno() {
    fechaLeitor();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They are ignored so that a reversal in progress is not started afresh.
void TF_PesagemConferenciaCarcacaDetalheEstorno::showEvent(QShowEvent* event) {
    ui::TFilter5::showEvent(event);
    if (event->spontaneous())
        return;
    ui::runGuarded([this] {
        leitorFechado_ = false;
        // Type "L" rules out reader entry and starts on manual; other types start on the reader.
        // Enabling comes before setFocus(), which a disabled widget ignores. setChecked() does not
        // emit clicked, so the presenter's click handlers do not run here.
        if (parametrizacao_.TipoLeitor != QLatin1String("L")) {
            rdbEntradaLeitor_->setEnabled(true);
            rdbEntradaLeitor_->setChecked(true);
            rdbEntradaLeitor_->setFocus();
        } else {
            rdbEntradaLeitor_->setEnabled(false);
            rdbEntradaManual_->setChecked(true);
            rdbEntradaManual_->setFocus();
        }
        // The presenter is opened before the port is configured, so it is ready when the first
        // packet arrives. Only type "S" uses the serial port.
        presenter_->abre();
        if (parametrizacao_.TipoLeitor == QLatin1String("S"))
            ConfiguraPortaLeitor(ComPortLeitor_, *ComDataPacketLeitor_, parametrizacao_);
    });
}

// Several exits can lead here in one closing, so the flag lets the port be closed once per
// showing; showEvent() clears it again. The type test mirrors the one that configured the port.
void TF_PesagemConferenciaCarcacaDetalheEstorno::fechaLeitor() {
    if (!leitorFechado_ && parametrizacao_.TipoLeitor == QLatin1String("S"))
        FechaDispositivo(ComPortLeitor_);
    leitorFechado_ = true;
}

void TF_PesagemConferenciaCarcacaDetalheEstorno::closeEvent(QCloseEvent* event) {
    fechaLeitor();
    ui::TFilter5::closeEvent(event);
}

// accept() and reject() both end in done(), so the port is released whether the dialog is
// confirmed or cancelled.
void TF_PesagemConferenciaCarcacaDetalheEstorno::done(int result) {
    fechaLeitor();
    ui::TFilter5::done(result);
}

// A blank packet is dropped without moving the focus. Otherwise the presenter gets the text
// untrimmed and the focus moves on, which triggers the lookup if the editable label field had it.
// The buffers are cleared last, discarding bytes that came in meanwhile.
void TF_PesagemConferenciaCarcacaDetalheEstorno::ComDataPacketLeitorPacket(const QString& str) {
    if (str.trimmed().isEmpty())
        return;
    presenter_->leituraLeitor(str);
    focusNextChild();
    if (ComPortLeitor_->conectada())
        ComPortLeitor_->limparBuffers();
}

// Runs the lookup for the text in the field. A focus change during the lookup could call it again,
// so a nested call returns at once.
void TF_PesagemConferenciaCarcacaDetalheEstorno::edtEtiquetaExit() {
    if (saindo_)
        return;
    saindo_ = true;
    // Clears the flag when the scope ends, even by an exception; otherwise one failed lookup would
    // block all later ones.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{saindo_};
    presenter_->setEtiqueta(edtEtiqueta_->text());
    presenter_->edtEtiquetaExit();
}

// F5 can arrive while the label field still has the focus. The active control is cleared first, so
// that a focus-out it raises is dealt with before OK, and the presenter then gets the field's
// current text.
void TF_PesagemConferenciaCarcacaDetalheEstorno::SpeedButton2Click() {
    ui::clearActiveControl(*this);
    presenter_->setEtiqueta(edtEtiqueta_->text());
    // Accepts the dialog when the scope ends, after a normal return and after an exception alike.
    // The result code therefore does not tell the caller whether the reversal succeeded.
    struct Fecha {
        TF_PesagemConferenciaCarcacaDetalheEstorno* d;
        ~Fecha() { d->accept(); }
    } fecha{this};
    presenter_->SpeedButton2Click();
}

bool TF_PesagemConferenciaCarcacaDetalheEstorno::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtEtiqueta_ && event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a popup such as the context menu does not count
        // as leaving the field. A read-only field is not looked up either.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !edtEtiqueta_->isReadOnly())
            ui::runGuarded([this] { edtEtiquetaExit(); });
    }
    // The entry radio buttons show red text while they have the focus.
    if ((watched == rdbEntradaLeitor_ || watched == rdbEntradaManual_) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto* r = static_cast<QRadioButton*>(watched);
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText,
                   event->type() == QEvent::FocusIn ? QColor(Qt::red) : QColor(Qt::black));
        r->setPalette(p);
    }
    return ui::TFilter5::eventFilter(watched, event);
}

// Copies the presenter's whole state to the widgets. The flag makes a nested call return, in case
// a change made here leads to another alterado.
void TF_PesagemConferenciaCarcacaDetalheEstorno::mostra() {
    if (mostrando_)
        return;
    mostrando_ = true;
    const EstornoPresenter& p = *presenter_;
    {
        // Signals are blocked so that showing the state is not taken for a user's choice. Checking
        // one button of a pair unchecks the other.
        const QSignalBlocker b1(rdbEntradaManual_), b2(rdbEntradaLeitor_), b3(rdbUltimaPesagem_),
            b4(rdbEtiqueta_);
        (p.entradaManual() ? rdbEntradaManual_ : rdbEntradaLeitor_)->setChecked(true);
        (p.ultimaPesagem() ? rdbUltimaPesagem_ : rdbEtiqueta_)->setChecked(true);
    }
    // From here on the presenter decides whether reader entry is available, replacing what
    // showEvent() set.
    rdbEntradaLeitor_->setEnabled(p.entradaLeitorHabilitada());
    rdbUltimaPesagem_->setEnabled(p.opcoesHabilitadas());
    rdbEtiqueta_->setEnabled(p.opcoesHabilitadas());
    // Text that already matches is left alone, because setText() would move the cursor and drop
    // the selection while the user types.
    if (edtEtiqueta_->text() != p.etiqueta())
        edtEtiqueta_->setText(p.etiqueta());
    edtEtiqueta_->setReadOnly(!p.etiquetaEditavel());
    QPalette pal = edtEtiqueta_->palette();
    pal.setColor(QPalette::Base, p.etiquetaEditavel() ? QColor(Qt::white) : QColor(212, 208, 200));
    edtEtiqueta_->setPalette(pal);
    btnPesquisar_->setEnabled(p.pesquisaHabilitada());
    SpeedButton2()->setEnabled(p.okHabilitado());
    // With no label data all five values are blanked, so the details of an earlier label do not
    // stay on screen.
    const auto& d = p.dados();
    DBText1_->setText(d ? d->descricaoEspecie : QString());
    DBText2_->setText(d ? QString::number(d->banda) : QString());
    DBText3_->setText(d ? ui::formatDate(d->dataAbate) : QString());
    DBText4_->setText(d ? QString::number(d->idLoteAbate) : QString());
    DBText6_->setText(d ? QString::number(d->sequenciaAbate) : QString());
    mostrando_ = false;
}

void TF_PesagemConferenciaCarcacaDetalheEstorno::keyPressEvent(QKeyEvent* event) {
    // F2 latest weighing, F3 label, F5 OK, F4 Cancel: the controls leave function keys to the dialog.
    const bool tratada = ui::runGuardedOr(false, [&] {
        // F2 and F3 count as handled even when their button is disabled, so they do not reach the
        // base class. click() emits clicked just as the mouse does, so keys and mouse share one
        // path.
        switch (event->key()) {
        case Qt::Key_F2:
            if (rdbUltimaPesagem_->isEnabled())
                rdbUltimaPesagem_->click();
            return true;
        case Qt::Key_F3:
            if (rdbEtiqueta_->isEnabled())
                rdbEtiqueta_->click();
            return true;
        case Qt::Key_F5:
            // F5 runs OK whatever the button's state: with no label looked up it reports so.
            SpeedButton2Click();
            return true;
        case Qt::Key_F4:
            SpeedButton1Click();
            return true;
        default:
            return false;
        }
    });
    if (!tratada)
        ui::TFilter5::keyPressEvent(event);
}

void TF_PesagemConferenciaCarcacaDetalheEstorno::retranslateUi() {
    ui::TFilter5::retranslateUi();
    translateTexts();
}

// Called by the constructor and again on each language change. It sets captions only, so the
// label's data is untouched.
void TF_PesagemConferenciaCarcacaDetalheEstorno::translateTexts() {
    setWindowTitle(tr("Estorno Pesagem"));
    SpeedButton2()->setText(tr("<F5> &OK"));
    SpeedButton1()->setText(tr("<F4> &Cancel"));
    // Widths are worked out after the captions are set, since they depend on the translated text.
    larguraDaLegenda(SpeedButton2(), 76);
    larguraDaLegenda(SpeedButton1(), 76);
    grpEntrada_->setTitle(tr("Entrada"));
    rdbEntradaLeitor_->setText(tr("Leitor"));
    rdbEntradaManual_->setText(tr("Manual"));
    grpOpcao_->setTitle(tr("Estorno"));
    rdbUltimaPesagem_->setText(tr("<F2> Última Pesagem"));
    rdbEtiqueta_->setText(tr("<F3> Etiqueta"));
    btnPesquisar_->setToolTip(tr("Pesquisar"));
    grpDetalhes_->setTitle(tr("Detalhes da Etiqueta"));
    lblEspecie_->setText(tr("Espécie:"));
    lblBanda_->setText(tr("Banda:"));
    lblDataAbate_->setText(tr("Data Abate:"));
    lblLote_->setText(tr("Lote:"));
    lblSequencia_->setText(tr("Sequencia Abate:"));
}
