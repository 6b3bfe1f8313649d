#include "weighing/tests/estacaoformfixture.h"

#include "forms/datagrid.h"
#include "forms/languagedispatcher.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <QtTest/QTest>

// Pictures of the weighing station for the documentation, on the seeded SQLite plant: the station
// mid-weighing (a half identified, a stable weight on the scale, both grids filled) and the reversal
// dialog on the terminal's latest weighing, and the station mid-weighing in Spanish and English.
// Written to $PESAGEM_SCREENSHOT_DIR (docs/screens of the
// source tree) when that is set, else to a temporary folder.

namespace {

const QString kLiberada = QStringLiteral("R100000000000710");

QString pastaDasFiguras(const QTemporaryDir& temporaria) {
    return qEnvironmentVariableIsSet("PESAGEM_SCREENSHOT_DIR")
               ? qEnvironmentVariable("PESAGEM_SCREENSHOT_DIR")
               : temporaria.path();
}

void salva(QWidget& janela, const QString& nome, const QTemporaryDir& temporaria) {
    const QString pasta = pastaDasFiguras(temporaria);
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString caminho = QDir(pasta).filePath(nome);
    ASSERT_TRUE(janela.grab().save(caminho, "PNG"));
    EXPECT_EQ(QImage(caminho).size(), janela.size() * janela.devicePixelRatio());
}

class ScreenshotEstacao : public EstacaoFormTest {};

TEST_P(ScreenshotEstacao, StationMidWeighingAndTheReversalDialog) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    ASSERT_NO_FATAL_FAILURE(pesaAteConfirmar(e, kLiberada));
    QTemporaryDir temporaria;
    salva(e, QStringLiteral("station_mid_weighing.png"), temporaria);

    // The weighing stored, then the reversal opened on it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &e, Qt::Key_F5);
    bool aberto = false;
    testing_support::ModalDriver driver([&](QWidget* modal) {
        auto* estorno = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
        if (!estorno) {
            modal->close();
            return;
        }
        aberto = true;
        EXPECT_EQ(estorno->edtEtiqueta()->text(), kLiberada);
        salva(*estorno, QStringLiteral("tf_pesagemconferenciacarcacadetalheestorno.png"), temporaria);
        estorno->reject();
    });
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &e, Qt::Key_F2,
                    Qt::ControlModifier);
    EXPECT_TRUE(aberto) << "the reversal dialog did not open";
}

TEST_P(ScreenshotEstacao, StationMidWeighingInSpanishAndEnglish) {
    ui::LanguageDispatcher dispatcher;
    struct Caso {
        int idioma;
        const char* figura;
    };
    const Caso casos[] = {{2, "station_mid_weighing_es.png"}, {3, "station_mid_weighing_en.png"}};
    QTemporaryDir temporaria;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.figura);
        estacao_.reset();
        dispatcher.setLanguage(c.idioma);
        TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
        ASSERT_NO_FATAL_FAILURE(pesaAteConfirmar(e, kLiberada));
        salva(e, QString::fromLatin1(c.figura), temporaria);
    }
    dispatcher.setLanguage(1);
}

INSTANTIATE_TEST_SUITE_P(SQLite, ScreenshotEstacao, ::testing::Values(db::Backend::SQLite),
                         testsupport::backendLabel);

} // namespace
