// Creates an ERP stand-in plant by hand.
//   erp_create_plant sqlite <folder>        new SQLite plant in <folder>; prints the main file's path
//   erp_create_plant postgresql <conninfo>  schemas, routines, seed and grants in the (empty) database
//                                           that the superuser connection string <conninfo> names
#include "error.h"
#include "plant.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 3 || (arguments[1] != QLatin1String("sqlite") && arguments[1] != QLatin1String("postgresql"))) {
        err << "usage: erp_create_plant sqlite <folder> | erp_create_plant postgresql <conninfo>\n";
        return 2;
    }
    try {
        if (arguments[1] == QLatin1String("sqlite")) {
            out << erp::createSqlitePlant(arguments[2]) << '\n';
        } else {
            const auto admin = db::Connection::open(db::Backend::PostgreSQL, {{QStringLiteral("SERVER NAME"), arguments[2]}});
            erp::createPostgresPlant(*admin);
            out << "plant created\n";
        }
    } catch (const db::Error& e) {
        err << "erp_create_plant: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
