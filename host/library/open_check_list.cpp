#include "host/library/open_check_list.h"

#include "host/library/label_runs.h"
#include "host/library/library_objects.h"
#include "pesagem.h"

#include "core/errorhandler.h"
#include "core/feedback.h"
#include "db/error.h"
#include "db/value.h"
#include "forms/languagedispatcher.h"
#include "session/tdatamodule_library.h"
#include "session/u_zelta.h"
#include "weighing/tf_pesagemconferenciacarcaca.h"

#include <QApplication>

namespace library {

namespace {

int languageOf(const Database& database) {
    bool ok = false;
    const int language = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : 1;
}

} // namespace

bool clocksAgree(const QDateTime& server, const QDateTime& local) {
    // 0.125 day = 3 hours; a difference of exactly 3 hours passes. Both clocks are compared as the
    // wall-clock times they show (the server's is one already).
    const qint64 difference = std::abs(db::wallClock(server).msecsTo(db::wallClock(local)));
    return difference <= 3LL * 60 * 60 * 1000;
}

void dbSync(const PesagemDatabaseHandle* handle) {
    if (!loaded())
        throw db::Error(notLoadedMessage());
    if (!handle || !handle->native)
        throw db::Error(QStringLiteral("Handle de banco de dados inválido."));
    if (handle->backend != PESAGEM_BACKEND_SQLITE && handle->backend != PESAGEM_BACKEND_POSTGRESQL)
        throw db::Error(QStringLiteral("Tipo de banco de dados desconhecido: %1.").arg(handle->backend));
    // Every error that escapes a screen of the library from here on reaches the error form, the
    // attachment's own included.
    installErrorForm();
    const db::Backend backend =
        handle->backend == PESAGEM_BACKEND_POSTGRESQL ? db::Backend::PostgreSQL : db::Backend::SQLite;
    qCInfo(lcHost) << "DBSync:" << (backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
    DataModule_Library->attachToHost(backend, handle->native);
    siLangDispatcher_Main->setLanguage(languageOf(DataModule_Library->Database1));
}

void openCheckList(bool modal) {
    if (!loaded())
        throw db::Error(notLoadedMessage());
    auto* form = new TF_PesagemConferenciaCarcaca(Data_Base());
    form->setProperty("pesagemLibraryForm", true);
    QDateTime server;
    try {
        server = DataHoraServidor(Data_Base());
    } catch (...) {
        delete form;
        throw;
    }
    const QDateTime local = db::currentWallClock();
    if (!modal) {
        form->show();
        return;
    }
    std::unique_ptr<TF_PesagemConferenciaCarcaca> owned(form);
    if (!clocksAgree(server, local)) {
        ui::feedback().warningBox(QCoreApplication::translate("library", "Aviso"),
                                  QCoreApplication::translate("library", kClockWarning));
        return;
    }
    form->exec();
    // Label runs started from the screens work on the host's connection, which the host may use again
    // as soon as this returns: they end first.
    waitForLabelRuns();
}

} // namespace library
