/*
 * Builds the form that collects the date, sequence, port, cuts and sides for a second label, and
 * hands them to the presenter as one EntradaSegundaVia. No input is checked here, as the form only
 * copies what the widgets hold. The port has a life of its own: FormShow reads it from an INI file
 * through selecionaPorta, and closeEvent writes the current choice back under the same section and
 * key. Captions are set in translateTexts alone, so one routine serves both construction and a
 * change of language.
 */
#include "weighing/tf_pesagemgancheirasegundaviagarrao.h"

#include "core/guard.h"
#include "devices/diretorioconfiguracao.h"
#include "labels/impressora.h"
#include "weighing/campodata.h"
#include "weighing/tnumedit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kAmareloClaro(255, 255, 128);
const QColor kMarinho(0, 0, 128);

// The size is in pixels, not points, so the text keeps its proportion to the pixel sizes used
// elsewhere in the form whatever the screen's DPI.
QLabel* rotulo(QWidget* parent, const char* nome, int pixels) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The inputs' look: light yellow, "Microsoft Sans Serif" bold 27 pixels.
void entrada(QWidget* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPixelSize(27);
    f.setBold(true);
    w->setFont(f);
    QPalette p = w->palette();
    // Base colours the text fields, while Button is the role a non-editable combo may be painted
    // with, so both are set to give the three inputs one look.
    p.setColor(QPalette::Base, kAmareloClaro);
    p.setColor(QPalette::Button, kAmareloClaro);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QCheckBox* caixa(QWidget* parent, const char* nome) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(nome));
    // Starts checked, so an operator who touches no box asks for all three cuts on both sides.
    c->setChecked(true);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    return c;
}

// A tool bar button at least its nominal width and as wide as its caption needs in the screen's
// language (the bar's nominal 65 pixels leave "&Confirmar" no margin).
void larguraDaLegenda(QToolButton* botao, int nominal) {
    // The size hint depends on the current text, so this must run after setText. With a nominal
    // 65, a hint of 80 gives 80 and a hint of 50 gives 65.
    botao->setFixedWidth(std::max(nominal, botao->sizeHint().width()));
}

// Serves both as the form's object name and as the section of the port file. Changing it would
// leave ports already saved under the old section unread.
QString secao() {
    return QStringLiteral("F_PesagemGancheiraSegundaViaGarrao");
}

} // namespace

// Members are initialised in the order the header declares them, not the order written here. Each
// panel must therefore stay declared before the labels, inputs and boxes that take it as their
// parent.
TF_PesagemGancheiraSegundaViaGarrao::TF_PesagemGancheiraSegundaViaGarrao(Database& database,
                                                                         IniciaEtiqueta iniciaEtiqueta,
                                                                         QWidget* parent)
    : ui::TF_Single_Form5(parent), presenter_(database, std::move(iniciaEtiqueta)),
      B_Confirmar_(addToolButton(QStringLiteral("B_Confirmar"), QString(), QString())),
      pnlDados_(new QFrame(clientArea())), lblDataAbate_(rotulo(pnlDados_, "lblDataAbate", 24)),
      lblSequencia_(rotulo(pnlDados_, "lblSequencia", 24)), lblPorta_(rotulo(pnlDados_, "lblPorta", 24)),
      edtDataAbate_(new CampoData(pnlDados_)), edtSequencia_(new TNumEdit(pnlDados_)),
      cmbPortaImpressora_(new QComboBox(pnlDados_)), pnlParametros_(new QFrame(clientArea())),
      lblPeca_(rotulo(pnlParametros_, "lblPeca", 13)), lblBanda_(rotulo(pnlParametros_, "lblBanda", 13)),
      chkTraserio_(caixa(pnlParametros_, "chkTraserio")),
      chkPontaAgulha_(caixa(pnlParametros_, "chkPontaAgulha")),
      chkDianteiro_(caixa(pnlParametros_, "chkDianteiro")), chkBandaA_(caixa(pnlParametros_, "chkBandaA")),
      chkBandaB_(caixa(pnlParametros_, "chkBandaB")) {
    setObjectName(secao());
    pnlDados_->setObjectName(QStringLiteral("pnlDados"));
    pnlParametros_->setObjectName(QStringLiteral("pnlParametros"));
    for (QFrame* painel : {pnlDados_, pnlParametros_})
        painel->setFrameShape(QFrame::StyledPanel);

    QPalette p = B_Confirmar_->palette();
    p.setColor(QPalette::ButtonText, kMarinho);
    B_Confirmar_->setPalette(p);
    QFont negrito = B_Confirmar_->font();
    negrito.setBold(true);
    B_Confirmar_->setFont(negrito);

    entrada(edtDataAbate_, "edtDataAbate");
    entrada(edtSequencia_, "edtSequencia");
    // A sequence is a whole number: with zero decimals the field refuses the decimal separator as
    // it is typed.
    edtSequencia_->setDecimals(0);
    edtSequencia_->setThousands(true);
    entrada(cmbPortaImpressora_, "cmbPortaImpressora");
    // Without free text the combo can only show one of its items, which is why selecionaPorta has
    // to add a port that is missing from the list before selecting it.
    cmbPortaImpressora_->setEditable(false);
    cmbPortaImpressora_->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                                   QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                                   QStringLiteral("COM2"), QStringLiteral("COM3")});

    auto* dados = new QGridLayout(pnlDados_);
    dados->addWidget(lblDataAbate_, 0, 0);
    dados->addWidget(lblSequencia_, 0, 1);
    dados->addWidget(lblPorta_, 0, 2);
    dados->addWidget(edtDataAbate_, 1, 0);
    dados->addWidget(edtSequencia_, 1, 1);
    dados->addWidget(cmbPortaImpressora_, 1, 2);
    // With a buddy set, an "&" mnemonic in a label's caption, in any language, moves the focus to
    // the matching input.
    lblDataAbate_->setBuddy(edtDataAbate_);
    lblSequencia_->setBuddy(edtSequencia_);
    lblPorta_->setBuddy(cmbPortaImpressora_);

    auto* parametros = new QGridLayout(pnlParametros_);
    parametros->addWidget(lblPeca_, 0, 0);
    parametros->addWidget(chkTraserio_, 0, 1);
    parametros->addWidget(chkPontaAgulha_, 0, 2);
    parametros->addWidget(chkDianteiro_, 0, 3);
    parametros->addWidget(lblBanda_, 1, 0);
    parametros->addWidget(chkBandaA_, 1, 1);
    parametros->addWidget(chkBandaB_, 1, 2);
    // Column 4 holds no widget and takes the spare width, which keeps the boxes together on the
    // left when the form is widened.
    parametros->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(pnlDados_);
    // The stretch of 1 gives spare height to the lower panel, so the row of inputs keeps its
    // natural height.
    layout->addWidget(pnlParametros_, 1);

    // Each call links one pair, so the second widget of a call must be the first of the next for
    // the chain to run unbroken from the date to side B.
    setTabOrder(edtDataAbate_, edtSequencia_);
    setTabOrder(edtSequencia_, cmbPortaImpressora_);
    setTabOrder(cmbPortaImpressora_, chkTraserio_);
    setTabOrder(chkTraserio_, chkPontaAgulha_);
    setTabOrder(chkPontaAgulha_, chkDianteiro_);
    setTabOrder(chkDianteiro_, chkBandaA_);
    setTabOrder(chkBandaA_, chkBandaB_);

    // Passing this as the context object ends the connection with the form, so the lambda cannot
    // run on a destroyed one.
    connect(B_Confirmar_, &QToolButton::clicked, this, ui::guarded([this] { B_ConfirmarClick(); }));

    translateTexts();
    setSizeable(true);
    resize(538, 281);
}

TF_PesagemGancheiraSegundaViaGarrao::~TF_PesagemGancheiraSegundaViaGarrao() {
    // Runs in the destructor's body, while the members still exist. They are destroyed only after
    // it returns.
    FormDestroy();
}

QString TF_PesagemGancheiraSegundaViaGarrao::arquivoPorta() {
    // The name is appended with no separator, so the folder must come with its trailing one.
    return DiretorioConfiguracao() + QStringLiteral("PORT.INI");
}

void TF_PesagemGancheiraSegundaViaGarrao::FormShow() {
    ui::TF_Single_Form5::FormShow();
    // Selects "PRN" before the file is read. It is then both the default passed to value() when
    // the key is absent and the choice that remains when selecionaPorta refuses the saved port.
    cmbPortaImpressora_->setCurrentIndex(0);
    const QSettings ini(arquivoPorta(), QSettings::IniFormat);
    selecionaPorta(
        ini.value(secao() + QLatin1Char('/') + QLatin1String(kChavePorta), cmbPortaImpressora_->currentText())
            .toString());
    edtDataAbate_->setFocus();
}

void TF_PesagemGancheiraSegundaViaGarrao::selecionaPorta(const QString& porta) {
    // findText matches the whole text and its case by default, so a saved "lpt1" does not match
    // the item "LPT1" and goes on to the permission check.
    int indice = cmbPortaImpressora_->findText(porta);
    if (indice < 0 && !porta.isEmpty()) {
        QStringList itens;
        for (int i = 0; i < cmbPortaImpressora_->count(); ++i)
            itens << cmbPortaImpressora_->itemText(i);
        // The current items are passed along, so a port added by an earlier call counts as part of
        // the list.
        if (!portaImpressoraPermitida(porta, itens)) {
            qCWarning(lcDispositivos).noquote()
                << QStringLiteral(
                       "Porta \"%1\" de %2 recusada: não é uma porta da lista nem do mapa de portas "
                       "da impressora.")
                       .arg(porta, arquivoPorta());
            return;
        }
        cmbPortaImpressora_->addItem(porta);
        // addItem appends, so the new port is last: after the eight fixed ports it gets index 8.
        indice = cmbPortaImpressora_->count() - 1;
    }
    cmbPortaImpressora_->setCurrentIndex(indice);
}

void TF_PesagemGancheiraSegundaViaGarrao::closeEvent(QCloseEvent* event) {
    try {
        QSettings ini(arquivoPorta(), QSettings::IniFormat);
        ini.setValue(secao() + QLatin1Char('/') + QLatin1String(kChavePorta),
                     cmbPortaImpressora_->currentText());
        // Writes the file now instead of leaving it to the destructor. QSettings reports a failed
        // write through status(), not by throwing, so closing goes on either way.
        ini.sync();
    } catch (...) {
        // A port file that cannot be written is ignored.
    }
    ui::TF_Single_Form5::closeEvent(event);
}

void TF_PesagemGancheiraSegundaViaGarrao::B_ConfirmarClick() {
    // Takes a snapshot of the widgets, so the presenter needs no access to them. An empty sequence
    // arrives as 0, the value TNumEdit gives for a text without digits.
    EntradaSegundaVia e;
    e.dataAbate = edtDataAbate_->date();
    e.sequencia = edtSequencia_->value();
    e.traseiro = chkTraserio_->isChecked();
    e.pontaAgulha = chkPontaAgulha_->isChecked();
    e.dianteiro = chkDianteiro_->isChecked();
    e.bandaA = chkBandaA_->isChecked();
    e.bandaB = chkBandaB_->isChecked();
    e.porta = cmbPortaImpressora_->currentText();
    presenter_.B_ConfirmarClick(e);
}

void TF_PesagemGancheiraSegundaViaGarrao::retranslateUi() {
    ui::TF_Single_Form5::retranslateUi();
    translateTexts();
}

void TF_PesagemGancheiraSegundaViaGarrao::translateTexts() {
    setWindowTitle(tr("Impressão 2ª Via Etiqueta Garrão"));
    B_Confirmar_->setText(tr("&Confirmar"));
    // Must follow setText, and is repeated for each language because the caption's length changes
    // with it.
    larguraDaLegenda(B_Confirmar_, 65);
    B_Confirmar_->setToolTip(tr("Fechar a tela"));
    lblDataAbate_->setText(tr("Data Abate"));
    lblSequencia_->setText(tr("Sequência"));
    lblPorta_->setText(tr("Porta"));
    lblPeca_->setText(tr("Peça:"));
    lblBanda_->setText(tr("Banda:"));
    chkTraserio_->setText(tr("Traseiro"));
    chkPontaAgulha_->setText(tr("Ponta De Agulha"));
    chkDianteiro_->setText(tr("Dianteiro"));
    chkBandaA_->setText(tr("A"));
    chkBandaB_->setText(tr("B"));
}
