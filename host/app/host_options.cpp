#include "host_options.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>
#include <string>

namespace {

QString environmentOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

int toInt(const std::string& option, const char* text) {
    try {
        return std::stoi(text);
    } catch (...) {
        throw std::invalid_argument(option + " expects a number");
    }
}

} // namespace

const char* hostUsage() {
    return "usage: pesagem_host [options]\n"
           "  --database CONNINFO   PostgreSQL plant (libpq connection string); default: the embedded SQLite plant\n"
           "  --plant DIR           folder of the embedded SQLite plant (created with the demo seed on first run)\n"
           "  --user NAME           log-in user (env PESAGEM_HOST_USER; stand-in demo default OPERADOR)\n"
           "  --password TEXT       its password (env PESAGEM_HOST_PASSWORD; stand-in demo default operador)\n"
           "  --company N           company of the session (default 1)\n"
           "  --language N          1 Portuguese, 2 Spanish, 3 English\n"
           "  --non-modal           open the check list without a modal session\n"
           "  --library PATH        libpesagem.so to load (default: beside this program)\n"
           "  --screenshot FILE     save a picture of the open check list to FILE and close it\n";
}

HostOptions parseHostOptions(int argc, char** argv) {
    HostOptions o;
    o.plantDir = environmentOr("PESAGEM_PLANT_DIR",
                               QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                   .filePath(QStringLiteral("pesagem/plant")));
    o.user = environmentOr("PESAGEM_HOST_USER", QStringLiteral("OPERADOR"));
    o.password = environmentOr("PESAGEM_HOST_PASSWORD", QStringLiteral("operador"));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " expects a value");
            return argv[++i];
        };
        if (arg == "--database")
            o.database = QString::fromLocal8Bit(next());
        else if (arg == "--plant")
            o.plantDir = QString::fromLocal8Bit(next());
        else if (arg == "--user")
            o.user = QString::fromLocal8Bit(next());
        else if (arg == "--password")
            o.password = QString::fromLocal8Bit(next());
        else if (arg == "--company")
            o.company = toInt(arg, next());
        else if (arg == "--language")
            o.language = toInt(arg, next());
        else if (arg == "--non-modal")
            o.modal = false;
        else if (arg == "--library")
            o.library = QString::fromLocal8Bit(next());
        else if (arg == "--screenshot")
            o.screenshot = QString::fromLocal8Bit(next());
        else if (arg == "--help" || arg == "-h")
            o.help = true;
        else
            throw std::invalid_argument("unknown option " + arg);
    }
    return o;
}
