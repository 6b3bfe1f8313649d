/*
 * Prepares the library's one database object along two paths. For a log-in of its own, the
 * constructor gives Database1 its parameters, backend and afterConnect handler, which activates
 * the role, sets the NLS parameters and selects the company. For a host's connection,
 * attachToHost() takes the handle, replaces the parameter list with the host's session rows and
 * emits attached(). Data_Base() hands the object out and depends on the global DataModule_Library
 * being set.
 */
#include "session/tdatamodule_library.h"

#include "session/logging_rules.h"

#include "db/error.h"
#include "db/query.h"
#include "session/installation_settings.h"
#include "session/u_zelta.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

const char16_t kSetNlsParameters[] = u"ZELTA.SET_NLS_PARAMETERS";
const char16_t kSetEmpresa[] = u"ZELTA.PKG_ZELTA.SET_EMPRESA";
const char16_t kErpRole[] = u"ZELTA_USER";

// Sets the session's current company on `c`.
void setCompany(db::Connection& c, double company) {
    // The dialect builds the call text from the procedure name, so this code names no backend; the
    // company travels as a bound number.
    db::Query q(c, c.dialect().procedureCall(kSetEmpresa, u":empresa"));
    q.bind(u"empresa", db::Value::fromNumber(company));
    q.exec();
}

// The initial parameter list, in use only until the host's session rows replace it.
QStringList initialParams(const InstallationSettings& s) {
    // Database1AfterConnect reads "DEFAULT COMPANY" back from this list, so that entry decides the
    // company of a log-in made before a host attaches.
    return {QStringLiteral("SERVER NAME=") + s.server,
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("USER NAME=") + s.user,
            QStringLiteral("PASSWORD=") + s.password,
            QStringLiteral("DEFAULT COMPANY=1")};
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), settings_(InstallationSettings::load()) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.setParams(initialParams(settings_));
    // Any driver text other than "POSTGRESQL", a mistyped one included, selects SQLite.
    Database1.setBackend(settings_.driver == QLatin1String("POSTGRESQL") ? db::Backend::PostgreSQL
                                                                         : db::Backend::SQLite);
    Database1.setSqliteExtension(settings_.sqliteExtension);
    // Must be set before the first connection opens, or that session would run without its role,
    // NLS parameters and company.
    Database1.afterConnect = [this](Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

void TDataModule_Library::DataModuleCreate() {
    cxLocalizer.loadFromFile(GridLocalizer::defaultFilePath());
}

TDataModule_Library::~TDataModule_Library() {
    // Only the registered module clears the global; afterwards Data_Base() throws instead of
    // returning a reference into a destroyed object.
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

void TDataModule_Library::Database1AfterConnect(Database& sender) {
    db::Connection& c = sender.connection();
    qCInfo(lcSession).noquote() << QStringLiteral("Log-in próprio da biblioteca aberto (%1, usuário %2)")
                                       .arg(settings_.driver, settings_.user);
    const QString role = c.dialect().roleActivation(kErpRole, settings_.rolePassword);
    // Empty text from the dialect means there is no role statement to run.
    if (!role.isEmpty())
        db::Query(c, role).exec();
    db::Query(c, c.dialect().procedureCall(kSetNlsParameters, {})).exec();
    bool ok = false;
    double company = sender.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    // Text that is not a number, empty text included, leaves ok false and selects company 1.
    if (!ok)
        company = 1;
    setCompany(c, company);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    setCompany(Database1.connection(), codigo_empresa);
}

void TDataModule_Library::attachToHost(db::Backend backend, void* nativeHandle) {
    // The handle comes first because SincronizaSessao reads the host's rows through Database1.
    Database1.setHandle(backend, nativeHandle);
    qCInfo(lcSession).noquote() << QStringLiteral("Ligado à conexão do hospedeiro (%1)")
                                       .arg(backend == db::Backend::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                                               : QStringLiteral("SQLite"));
    const QString text = SincronizaSessao(Database1); // a failure leaves the previous parameter list
    // The list arrives as one text with CRLF between entries: "A=1\r\nB=2\r\n" becomes two
    // parameters, the empty tail being skipped.
    Database1.setParams(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    // Reached only when no step above threw, so slots already see the host's parameter list.
    emit attached();
}

Database& Data_Base() {
    if (!DataModule_Library)
        throw db::Error(QStringLiteral("Módulo de dados não criado."));
    return DataModule_Library->Database1;
}
