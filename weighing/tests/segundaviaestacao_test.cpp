// F10 at the station with the seeded permitted user: the second copy of the hock label printed by a
// real label generation thread to a printer port mapped to a file.
#include "weighing/tests/estacaoformfixture.h"

#include "guitest/modaldriver.h"
#include "labels/tgeraetiquetatesteira.h"
#include "password/tf_verificasenha.h"
#include "testsupport/gtest_wait.h"
#include "weighing/campodata.h"
#include "weighing/tf_pesagemgancheirasegundaviagarrao.h"
#include "weighing/tnumedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// Messages of the label thread, recorded instead of shown.
class AvisosEtiquetaGravados : public AvisosEtiqueta {
  public:
    void mostrarMensagem(const QString& texto, int, bool) override { textos << texto; }
    QStringList textos;
};

// What the operator does in the second-copy screen: today's date, sequence 1, port LPT1 chosen from
// the list by its first letter, only the hindquarter of side B, then "&Confirmar". `hoje` is the
// date typed.
void imprimeTraseiroB(TF_PesagemGancheiraSegundaViaGarrao& tela, const QDate& hoje) {
    tela.edtDataAbate()->setFocus();
    QTest::keyClick(tela.edtDataAbate(), Qt::Key_Home);
    QTest::keyClicks(tela.edtDataAbate(), hoje.toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(tela.edtDataAbate(), Qt::Key_Return);
    QTest::keyClicks(tela.edtSequencia(), QStringLiteral("1"));
    QTest::keyClick(tela.edtSequencia(), Qt::Key_Return);
    QTest::keyClick(tela.cmbPortaImpressora(), Qt::Key_L);
    for (QCheckBox* c : {tela.chkPontaAgulha(), tela.chkDianteiro(), tela.chkBandaA()}) {
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
    }
    QTest::mouseClick(tela.B_Confirmar(), Qt::LeftButton);
}

TEST_P(EstacaoFormTest, F10WithThePermittedUserPrintsTheSecondCopyToAFilePort) {
    QTemporaryDir portas;
    ASSERT_TRUE(portas.isValid());
    const QString arquivo = portas.filePath(QStringLiteral("LPT1.prn"));
    const testsupport::ScopedEnvironment mapa("PESAGEM_PRINTER_PORT_MAP", ("LPT1=" + arquivo).toUtf8());

    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    AvisosEtiquetaGravados avisos;
    QPointer<TGeraEtiquetaTesteira> geracao;
    int geracoes = 0;
    // The real thread on the station's database, without the confirmation pause.
    e.setIniciaEtiqueta([&](const TEtiqueta& etiqueta) {
        ++geracoes;
        geracao =
            new TGeraEtiquetaTesteira(etiqueta, false, database(), avisos, std::chrono::milliseconds(0));
    });

    const QDate hoje = QDate::currentDate(); // read once: typed, and looked for in the audit trail
    QString porta;
    std::unique_ptr<testing_support::ModalDriver> segundaVia;
    testing_support::ModalDriver login([&](QWidget* modal) {
        auto* senha = qobject_cast<ui::TF_VerificaSenha*>(modal);
        ASSERT_NE(senha, nullptr);
        senha->Usuario->setText(QStringLiteral("SUPERVISOR"));
        senha->Senha->setText(QStringLiteral("supervisor"));
        segundaVia = std::make_unique<testing_support::ModalDriver>([&](QWidget* m) {
            auto* tela = qobject_cast<TF_PesagemGancheiraSegundaViaGarrao*>(m);
            ASSERT_NE(tela, nullptr);
            imprimeTraseiroB(*tela, hoje);
            porta = tela->cmbPortaImpressora()->currentText();
            // The thread prints in the background while the screen stays open.
            WAIT_TRUE_FOR(geracoes == 1 && geracao.isNull(), 30000);
            QTest::keyClick(tela, Qt::Key_Escape);
        });
        senha->SpeedButton2Click();
    });
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &e ? foco : &e, Qt::Key_F10);
    ASSERT_TRUE(login.ran());
    ASSERT_TRUE(segundaVia && segundaVia->ran());
    EXPECT_FALSE(segundaVia->leftOpen());
    EXPECT_EQ(porta, QStringLiteral("LPT1"));

    QFile impresso(arquivo);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly)) << "nothing printed on " << arquivo.toStdString();
    const QString zpl = QString::fromUtf8(impresso.readAll());
    EXPECT_TRUE(zpl.startsWith(QStringLiteral("^XA"))) << zpl.toStdString();
    EXPECT_TRUE(zpl.endsWith(QStringLiteral("^XZ\r\n"))) << zpl.toStdString();
    EXPECT_TRUE(zpl.contains(QStringLiteral("CRACHA BR0005  SEQ 1"))) << zpl.toStdString();
    EXPECT_TRUE(zpl.contains(QStringLiteral("TRASEIRO - BANDA B"))) << zpl.toStdString();
    EXPECT_TRUE(zpl.contains(QStringLiteral("^FDBR00051B^FS"))) << zpl.toStdString();
    EXPECT_FALSE(zpl.contains(QStringLiteral("<<"))) << "every placeholder filled";
    // The audit trail has the second copy, with the user who asked for it.
    const auto eventos = eventosTrilha();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].value(u"evento").toString(), "segunda_via");
    EXPECT_EQ(eventos[0].value(u"usuario").toString(), "SUPERVISOR");
    EXPECT_EQ(eventos[0].value(u"terminal").toString(), "DEMO");
    EXPECT_EQ(eventos[0].value(u"porta").toString(), "LPT1");
    EXPECT_EQ(eventos[0].value(u"data_abate").toString(), hoje.toString(Qt::ISODate));
    EXPECT_EQ(eventos[0].value(u"sequencia").toInt(), 1);
    EXPECT_EQ(eventos[0].value(u"cortes").toArray(), QJsonArray{QStringLiteral("traseiro")});
    EXPECT_EQ(eventos[0].value(u"bandas").toArray(), QJsonArray{QStringLiteral("B")});
    EXPECT_EQ(eventos[0].value(u"impressao").toString(), "modelo");
    EXPECT_TRUE(avisos.textos.isEmpty()) << avisos.textos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

} // namespace
