#include "core/testing/recordingfeedback.h"
#include "forms/languagedispatcher.h"
#include "messages/captionpanel.h"
#include "messages/soundsettings.h"
#include "messages/tf_impressaoetiquetasmensagem.h"
#include "messages/tf_mensagem.h"
#include "messages/tf_mensagempadrao.h"
#include "testsupport/scoped_environment.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::RecordingFeedback;
using testsupport::ScopedEnvironment;

// The message forms' own captions follow the screen language while they are open (Portuguese
// source, Spanish as language 2, English as language 3); the message texts come from the callers,
// already translated, and stay as they were given.
TEST(MessageFormsLanguage, CaptionsFollowTheSessionLanguageAndMessagesStayAsGiven) {
    QTemporaryDir dir;
    ScopedEnvironment env{ui::SoundSettings::errorSoundVariable,
                          dir.filePath(QStringLiteral("Erro.wav")).toUtf8()};
    RecordingFeedback fake;
    ui::ScopedFeedback scope{fake};

    const QString oneLine = QStringLiteral("Etiqueta não encontrada!");
    const QString severalLines = QStringLiteral("Leitura inválida!\nLeia novamente.");
    const QString standard = QStringLiteral("Sim ou Não?");
    const QString labels = QStringLiteral("Imprimir etiquetas? Ok");

    ui::TF_Mensagem mensagem;
    mensagem.Panel1->setCaption(oneLine);
    ui::TF_Mensagem linhas;
    linhas.lblPnlMsg->setVisible(true);
    linhas.lblPnlMsg->setText(severalLines);
    ui::TF_MensagemPadrao padrao;
    padrao.setMensagem(standard);
    ui::TF_ImpressaoEtiquetasMensagem etiquetas;
    etiquetas.Panel1->setCaption(labels);
    for (QWidget* form : std::initializer_list<QWidget*>{&mensagem, &linhas, &padrao, &etiquetas}) {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    ui::LanguageDispatcher dispatcher;
    struct Case {
        int language;
        // TF_Mensagem: Sim, Ok, Não, Ok of the lines panel; TF_MensagemPadrao: title, Sim, Ok, Não;
        // TF_ImpressaoEtiquetasMensagem: Sim, OK, Não, the hidden Não entry.
        QStringList texts;
    };
    const Case cases[] = {
        {2,
         {"&Sí", "&OK <F5>", "&No", "&OK <F5>", "Mensaje", "&Sí", "OK", "&No", "&Sí", "&OK", "&No", "&No"}},
        {3,
         {"&Yes", "&OK <F5>", "&No", "&OK <F5>", "Message", "&Yes", "OK", "&No", "&Yes", "&OK", "&No",
          "&No"}},
        {1,
         {"&Sim", "&Ok <F5>", "&Não", "&Ok <F5>", "Mensagem", "&Sim", "Ok", "&Não", "&Sim", "&OK", "&Não",
          "&Não"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setLanguage(c.language);
        const QStringList shown{
            mensagem.SpeedButton2->text(),  mensagem.SpeedButton1->text(),  mensagem.SpeedButton3->text(),
            linhas.btnOkMsg->text(),        padrao.windowTitle(),           padrao.btnSim->text(),
            padrao.btnOk->text(),           padrao.btnNao->text(),          etiquetas.SpeedButton2->text(),
            etiquetas.SpeedButton1->text(), etiquetas.SpeedButton3->text(), etiquetas.mnuNao->text()};
        EXPECT_EQ(shown.join(u'|').toStdString(), c.texts.join(u'|').toStdString());

        EXPECT_EQ(mensagem.Panel1->caption().toStdString(), oneLine.toStdString());
        EXPECT_EQ(linhas.lblPnlMsg->text().toStdString(), severalLines.toStdString());
        EXPECT_EQ(padrao.lblMsg->text().toStdString(), standard.toStdString());
        EXPECT_EQ(etiquetas.Panel1->caption().toStdString(), labels.toStdString());

        // A form opened while the language is active starts in it.
        const ui::TF_MensagemPadrao fresh;
        EXPECT_EQ(fresh.windowTitle().toStdString(), c.texts.at(4).toStdString());
        EXPECT_EQ(fresh.btnSim->text().toStdString(), c.texts.at(5).toStdString());
    }
}

} // namespace
