#include "tf_pesagemconferenciacarcacadetalhe.h"

#include <QLabel>
#include <QVBoxLayout>

TF_PesagemConferenciaCarcacaDetalhe* F_PesagemConferenciaCarcacaDetalhe = nullptr;

TF_PesagemConferenciaCarcacaDetalhe::TF_PesagemConferenciaCarcacaDetalhe(QWidget* parent)
    : ui::TF_Single_Form5(parent), lblMensagem_(new QLabel(clientArea())) {
    setObjectName(QStringLiteral("F_PesagemConferenciaCarcacaDetalhe"));
    lblMensagem_->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem_->setAlignment(Qt::AlignCenter);
    lblMensagem_->setWordWrap(true);
    QFont font = lblMensagem_->font();
    font.setPointSize(12);
    font.setBold(true);
    lblMensagem_->setFont(font);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(lblMensagem_);
    resize(520, 240);
    translateTexts();
}

void TF_PesagemConferenciaCarcacaDetalhe::retranslateUi() {
    ui::TF_Single_Form5::retranslateUi();
    translateTexts();
}

void TF_PesagemConferenciaCarcacaDetalhe::translateTexts() {
    setWindowTitle(tr("Detalhes da Pesagem Conferência Abate"));
    lblMensagem_->setText(tr("A estação de pesagem ainda não está disponível nesta versão."));
}
