// Writes a picture of the login form (offscreen, on a fresh SQLite plant) into the folder given as
// first argument.
#include "core/testing/recordingfeedback.h"
#include "password/tests/loginplant.h"
#include "password/tf_verificasenha.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cstdio>

// Returns 2 when the folder cannot be created, 1 when the form is not exposed in time or the
// picture is not saved, and 0 on success.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin on construction; no display
    // is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 2;
    testing_support::RecordingFeedback silent;
    // Routes messages to the recorder while the form is open.
    ui::ScopedFeedback scope(silent);

    testing_support::LoginPlant plant(db::Backend::SQLite);
    ui::TF_VerificaSenha form(plant.shared);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    // Fills the password field for the picture; no key that tries the login is sent.
    QTest::keyClicks(form.Senha, QStringLiteral("senha"));
    const QString path = folder.filePath(QStringLiteral("tf_verificasenha.png"));
    const bool ok = form.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok ? 0 : 1;
}
