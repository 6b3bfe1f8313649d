/*
 * Turns the environment and the command line into the host's options. Defaults and environment
 * variables are filled in first and arguments then overwrite them in order, so a later option wins
 * over an earlier one. Passwords are kept off the command line: they come from the environment, a
 * file or the terminal, and a connection string that carries one is refused. Bad input is thrown
 * as std::invalid_argument for the caller to report.
 */
#include "host/app/host_options.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A variable that is set but empty counts as not set, so "PESAGEM_HOST_USER=" still gives the
// fallback.
QString environmentOr(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Text without a leading number and a number too large for an int end in the same message, which
// names the option.
int toInt(const std::string& option, const char* text) {
    try {
        return std::stoi(text);
    } catch (...) {
        throw std::invalid_argument(option + " expects a number");
    }
}

// Whether a libpq connection string or URI names a password.
bool carriesPassword(const QString& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    bool found = false;
    // An empty "password=" does not count as one. On a failed parse the list is null and the loop
    // is skipped; freeing null is harmless.
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val)
            found = true;
    PQconninfoFree(options);
    return found;
}

} // namespace

// Reads the first line only and ignores the rest. An empty file gives an empty password, while one
// that cannot be opened is an error.
QString passwordFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::invalid_argument("cannot read the password file " + path.toStdString());
    // Asks about the open file and not the path, so the mode checked belongs to the very file
    // being read.
    struct stat info {};
    // 077 covers all rights of group and others: mode 0640 leaves 040 and warns, 0600 leaves 0. It
    // is only a warning and the password is still read.
    if (::fstat(file.handle(), &info) == 0 && (info.st_mode & 077) != 0)
        std::fprintf(stderr,
                     "pesagem_host: warning: the password file %s may be read by other users (chmod 600)\n",
                     qPrintable(path));
    QByteArray line = file.readLine();
    // Takes off "\n" as well as "\r\n", so a file saved with either line end works. Spaces are
    // kept as part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString askPassword() {
    // The prompt goes to the error stream, so redirected standard output stays free of it.
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    termios saved{};
    // When the input is a pipe or file there is no echo to turn off, and the line is simply read.
    // The saved settings are used only if they could be fetched.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        // Only the echo is turned off; line editing such as backspace keeps working. The change
        // also discards anything typed before the prompt.
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    // The character is held as an int, since a char could not tell the end of input from a byte of
    // value 255. A last line without a newline is accepted too.
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(static_cast<char>(c));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed either, so the cursor is moved to the next line here.
        std::fputs("\n", stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line);
}

const char* hostUsage() {
    return "usage: pesagem_host [options]\n"
           "  --database CONNINFO   PostgreSQL plant (libpq connection string, without a password);\n"
           "                        default: the embedded SQLite plant\n"
           "  --plant DIR           folder of the embedded SQLite plant (created with the demo seed on first run)\n"
           "  --user NAME           log-in user (env PESAGEM_HOST_USER; stand-in demo default OPERADOR)\n"
           "  --password-file FILE  read its password from the first line of FILE (keep it mode 0600)\n"
           "  --ask-password        prompt for its password on the terminal\n"
           "                        (else env PESAGEM_HOST_PASSWORD; stand-in demo default operador).\n"
           "                        No password is taken on the command line, where every user of the\n"
           "                        machine sees it in the process list; nor in --database (use the\n"
           "                        PGPASSWORD variable or a password file of libpq instead)\n"
           "  --company N           company of the session (default 1)\n"
           "  --language N          1 Portuguese, 2 Spanish, 3 English\n"
           "  --non-modal           open the check list without a modal session\n"
           "  --library PATH        libpesagem.so to load (default: beside this program, or the installed one)\n"
           "  --screenshot FILE     save a picture of the open check list to FILE and close it\n"
           "  --check               check this terminal before a shift (settings, database and ERP objects,\n"
           "                        peripheral parametrization, ports, scale, reader, label printers,\n"
           "                        configuration folder): one line each, exit status 1 when a needed one fails\n";
}

// Only collects settings: --ask-password and --help merely set flags, and prompting or printing is
// left to the caller.
HostOptions parseHostOptions(int argc, char** argv) {
    HostOptions o;
    o.plantDir = environmentOr("PESAGEM_PLANT_DIR",
                               QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                   .filePath(QStringLiteral("pesagem/plant")));
    o.user = environmentOr("PESAGEM_HOST_USER", QStringLiteral("OPERADOR"));
    o.password = environmentOr("PESAGEM_HOST_PASSWORD", QStringLiteral("operador"));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i past the value it returns, so it may be called only once for each option. The
        // loop then goes on with the argument after the value.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " expects a value");
            return argv[++i];
        };
        if (arg == "--database") {
            o.database = QString::fromLocal8Bit(next());
            // Checked as soon as the string is read, so a password in it stops the start before
            // any connection is tried.
            if (carriesPassword(o.database))
                throw std::invalid_argument(
                    "--database must not carry a password (every user sees the command line): use PGPASSWORD "
                    "or a password file of libpq");
        } else if (arg == "--plant")
            o.plantDir = QString::fromLocal8Bit(next());
        else if (arg == "--user")
            o.user = QString::fromLocal8Bit(next());
        else if (arg == "--password" || arg.starts_with("--password="))
            throw std::invalid_argument(
                "no password is taken on the command line (every user sees it in the process list): use "
                "PESAGEM_HOST_PASSWORD, --password-file FILE or --ask-password");
        else if (arg == "--password-file")
            o.password = passwordFromFile(QString::fromLocal8Bit(next()));
        else if (arg == "--ask-password")
            o.askPassword = true;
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
        else if (arg == "--check")
            o.check = true;
        else if (arg == "--help" || arg == "-h")
            o.help = true;
        else
            throw std::invalid_argument("unknown option " + arg);
    }
    return o;
}
