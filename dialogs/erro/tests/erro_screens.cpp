// Writes a picture of the error form with a translated two-line message (offscreen, on a fresh
// SQLite plant) into the folder given as first argument.
#include "database.h"
#include "plant_fixture.h"
#include "query.h"
#include "tf_erro.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 2;
    testsupport::Plant plant(db::Backend::SQLite);
    auto host = plant.openAsOperator();
    Database database;
    database.setHandle(db::Backend::SQLite, host->nativeHandle());
    ui::TF_Erro form([&database]() -> Database& { return database; });
    bool ok = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!form.isVisible())
            return;
        timer.stop();
        const QString path = folder.filePath(QStringLiteral("tf_erro.png"));
        ok = form.grab().save(path, "PNG");
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
        form.accept();
    });
    timer.start();
    form.Translate(QStringLiteral("UNIQUE constraint failed: carcaca_pesagem_conferencia.id_registro_abate"));
    return ok ? 0 : 1;
}
