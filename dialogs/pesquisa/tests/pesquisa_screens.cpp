// Writes pictures of the four search dialogs (offscreen, on a fresh SQLite plant) into the folder
// given as first argument.
#include "database.h"
#include "plant_fixture.h"
#include "recordingfeedback.h"
#include "tf_pesquisaglobal.h"
#include "tf_pesquisaglobal5.h"
#include "tf_pesquisaglobal5report.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

// Runs `open` (a modal Open); once its dialog is shown, `prepare` acts on it, the picture is taken
// and the dialog is cancelled.
bool shoot(const QDir& folder, const char* file, QDialog& dialog, const std::function<void()>& prepare,
           const std::function<void()>& open) {
    bool ok = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dialog.isVisible())
            return;
        timer.stop();
        QTest::qWait(50);
        prepare();
        QTest::qWait(50);
        const QString path = folder.filePath(QLatin1String(file));
        ok = dialog.grab().save(path, "PNG");
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
        dialog.reject();
    });
    timer.start();
    open();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 2;
    testing_support::RecordingFeedback silent;
    ui::ScopedFeedback scope(silent);
    testsupport::Plant plant(db::Backend::SQLite);
    auto host = plant.openAsOperator();
    Database database;
    database.setHandle(db::Backend::SQLite, host->nativeHandle());
    const auto banco = [&database]() -> Database& { return database; };
    const QString camaras = QStringLiteral(
        "select codigo_camara CODIGO, descricao DESCRICAO, capacidade_cabecas CAPACIDADE from zelta_mat.camara");
    bool ok = true;

    ui::TF_PesquisaGlobal d1(banco);
    d1.WordSearch = true;
    d1.setSql(camaras + QStringLiteral(" where upper(descricao) like :WordSearch"));
    ok &= shoot(
        folder, "tf_pesquisaglobal.png", d1,
        [&] { QTest::keyClicks(d1.edtPesquisa, QStringLiteral("fria")); }, [&] { d1.Open(); });

    ui::TF_PesquisaGlobal2 d2(banco);
    ok &= shoot(
        folder, "tf_pesquisaglobal2.png", d2,
        [&] {
            QTest::keyClicks(d2.edtPesquisa, QStringLiteral("resfriamento"));
            QTest::keyClick(d2.edtPesquisa, Qt::Key_Return);
        },
        [&] { d2.Open(camaras, 1, 2, 1, ui::pgStyle::pgWordSearch); });

    ui::TF_PesquisaGlobal5 d5(banco);
    ok &= shoot(
        folder, "tf_pesquisaglobal5.png", d5,
        [&] { QTest::keyClicks(d5.edtPesquisa, QStringLiteral("camara")); },
        [&] { d5.Open(camaras, 1, 2, 1, ui::pgStyle::pgWordSearch, QStringLiteral("DESCRICAO")); });

    ui::TF_PesquisaGlobal5Report d4(banco);
    d4.parametrosPesquisa.Sql =
        QStringLiteral("select 0 SEL, codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO "
                       "from zelta_mat.camara");
    d4.parametrosPesquisa.utilizaMultiplasSelecao = true;
    d4.parametrosPesquisa.ResultField = 1;
    ok &= shoot(
        folder, "tf_pesquisaglobal5report.png", d4,
        [&] { QTest::mouseClick(d4.btnInverterSelecao, Qt::LeftButton); }, [&] { d4.Open(); });
    return ok ? 0 : 1;
}
