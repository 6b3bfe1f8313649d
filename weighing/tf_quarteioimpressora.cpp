/*
 * Keeps a printer port in an editable combo and moves it between there and an INI file whose path
 * and section the caller supplies. lePortaImpressora loads the text and gravaPortaImpressora
 * stores it, so the combo's text is the only state they share. Both build the same key, which must
 * stay identical for a saved port to be found again.
 */
#include "weighing/tf_quarteioimpressora.h"

#include "devices/diretorioconfiguracao.h"
#include "labels/impressora.h"
#include "weighing/configuracaoestacao.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QSettings>
#include <QVBoxLayout>

TF_QuarteioImpressora::TF_QuarteioImpressora(QWidget* parent)
    : QDialog(parent), grpPortaImpressora_(new QGroupBox(this)),
      cmbPortaImpressora_(new QComboBox(grpPortaImpressora_)) {
    setObjectName(QStringLiteral("F_QuarteioImpressora"));
    grpPortaImpressora_->setObjectName(QStringLiteral("grpPortaImpressora"));
    cmbPortaImpressora_->setObjectName(QStringLiteral("cmbPortaImpressora"));
    // Editable because a port allowed by the printer map need not be in the list. setEditText can
    // then show it without adding an item.
    cmbPortaImpressora_->setEditable(true);
    cmbPortaImpressora_->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                                   QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                                   QStringLiteral("COM2"), QStringLiteral("COM3")});
    // Clears the selection that adding items makes, so no listed port looks chosen until a file is
    // read.
    cmbPortaImpressora_->setCurrentIndex(-1);
    cmbPortaImpressora_->setEditText(QStringLiteral("cmbPortaImpressora"));
    auto* grupo = new QVBoxLayout(grpPortaImpressora_);
    grupo->addWidget(cmbPortaImpressora_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpPortaImpressora_);
    translateTexts();
}

void TF_QuarteioImpressora::lePortaImpressora(const QString& arquivo, const QString& secao) {
    const QSettings ini(arquivo, QSettings::IniFormat);
    const QString chave =
        secao + QLatin1Char('/') + QLatin1String(configuracao_estacao::kChavePortaImpressora);
    const QString porta = ini.value(chave, cmbPortaImpressora_->currentText()).toString();
    QStringList itens;
    for (int i = 0; i < cmbPortaImpressora_->count(); ++i)
        itens << cmbPortaImpressora_->itemText(i);
    // An absent key yields the combo's own text, which skips the check. On a new dialog that text
    // is "cmbPortaImpressora", which is kept without a warning.
    if (porta != cmbPortaImpressora_->currentText() && !portaImpressoraPermitida(porta, itens)) {
        qCWarning(lcDispositivos).noquote()
            << QStringLiteral("Porta \"%1\" de %2 recusada: não é uma porta da lista nem do mapa de portas "
                              "da impressora.")
                   .arg(porta, arquivo);
        return;
    }
    cmbPortaImpressora_->setEditText(porta);
}

void TF_QuarteioImpressora::gravaPortaImpressora(const QString& arquivo,
                                                 const QString& secao) const noexcept {
    // The method is noexcept, so an exception that got past this block would end the program.
    try {
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setValue(secao + QLatin1Char('/') + QLatin1String(configuracao_estacao::kChavePortaImpressora),
                     cmbPortaImpressora_->currentText());
        ini.sync();
    } catch (...) {
        // A printer-port file that cannot be written is ignored.
    }
}

void TF_QuarteioImpressora::changeEvent(QEvent* event) {
    // Qt sends this event when a translator is installed or removed. Only the two captions follow
    // it, since the port names are stored values and must not be translated.
    if (event->type() == QEvent::LanguageChange)
        translateTexts();
    QDialog::changeEvent(event);
}

void TF_QuarteioImpressora::translateTexts() {
    setWindowTitle(tr("Impressora"));
    grpPortaImpressora_->setTitle(tr("Porta Impressora"));
}
