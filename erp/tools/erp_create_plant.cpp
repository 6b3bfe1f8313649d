// Creates an ERP stand-in plant by hand.
//   erp_create_plant sqlite <folder>        new SQLite plant in <folder>; prints the main file's path
//   erp_create_plant postgresql <conninfo> [--role NAME]...
//                                           schemas, routines, seed and grants in the (empty) database
//                                           that the superuser connection string <conninfo> names, and
//                                           for each --role a login role of the plant whose password is
//                                           read from the environment variable PESAGEM_ROLE_PASSWORD
//                                           (never from the command line, where others could read it)
#include "db/error.h"
#include "erp/standin/plant.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* const kUsage =
    "usage: erp_create_plant sqlite <folder>\n"
    "       PESAGEM_ROLE_PASSWORD=... erp_create_plant postgresql <conninfo> [--role NAME]...\n";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool sqlite = arguments.size() == 3 && arguments[1] == QLatin1String("sqlite");
    QStringList roles;
    bool postgres = arguments.size() >= 3 && arguments[1] == QLatin1String("postgresql");
    for (qsizetype i = 3; postgres && i < arguments.size(); i += 2) {
        if (arguments[i] != QLatin1String("--role") || i + 1 >= arguments.size())
            postgres = false;
        else
            roles << arguments[i + 1];
    }
    if (!sqlite && !postgres) {
        err << kUsage;
        return 2;
    }
    const QString password = qEnvironmentVariable("PESAGEM_ROLE_PASSWORD");
    if (!roles.isEmpty() && password.isEmpty()) {
        err << "erp_create_plant: --role needs the password in PESAGEM_ROLE_PASSWORD\n";
        return 2;
    }
    try {
        if (sqlite) {
            out << erp::createSqlitePlant(arguments[2]) << '\n';
        } else {
            const auto admin = db::Connection::open(db::Backend::PostgreSQL,
                                                    {{QStringLiteral("SERVER NAME"), arguments[2]}});
            erp::createPostgresPlant(*admin);
            for (const QString& role : roles)
                erp::createLoginRole(*admin, role, password);
            out << "plant created\n";
        }
    } catch (const db::Error& e) {
        err << "erp_create_plant: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
