/*
 * Gives an SQLite connection a set of scalar SQL functions whose bodies are the C++ functions
 * below. registerRoutines walks a table of them and hands one SessionState to each as user data,
 * so what a log-in or a company choice stores is read by later calls on the same connection.
 * Bodies that touch tables take their arguments through the arg helpers, run one SqlCall on the
 * calling connection and set a result, all inside guarded. A log-in has to come first for the
 * permission check to answer 1, because the session user is empty until then.
 */
#include "erp/extension/routines.h"

#include "erp/extension/labelroutines.h"
#include "erp/extension/sessionstate.h"
#include "erp/extension/sqlitecall.h"
#include "erp/standin/linebreak.h"
#include "erp/standin/passwordhash.h"
#include "erp/standin/textooracle.h"

#include <QDateTime>
#include <QLocale>

#include <exception>
#include <optional>

namespace erp::sqlite {
namespace {

// SQL of the routines, against the attached schema files.
constexpr const char* kPermissaoEmpresa =
    "SELECT count(*) FROM zelta.usuario_empresa WHERE usuario = ?1 AND codigo_empresa = ?2";
// The operands are the reverse of the usual order: the raw error text is on the left and the
// stored column is the LIKE pattern. When several patterns match, the lowest id wins, so specific
// patterns need lower ids than general ones.
constexpr const char* kMensagemErro =
    "SELECT mensagem FROM zelta.mensagem_erro WHERE ?1 LIKE padrao ORDER BY id_mensagem_erro LIMIT 1";
// Increment and read are one statement, so no other call can come between them. The column holds
// the last number given out: a stored 41 becomes 42 and 42 is returned. An unknown name updates
// nothing and returns no row.
constexpr const char* kNextval =
    "UPDATE zelta.sequencia SET valor = valor + 1 WHERE nome = ?1 RETURNING valor";
constexpr const char* kUsuarioSenha = "SELECT sal, hash FROM zelta.usuario_senha WHERE usuario = ?1";
// Company 0 switches the filter off and copies the pending rows of every company; another number
// copies only its own. The pending rows are read in id order and stay where they are.
constexpr const char* kGravaInconsistencia =
    "INSERT INTO zelta_fis.inconsistencia_contabilizacao "
    "       (codigo_empresa, data, chave, especie, documento, descricao_erro) "
    "SELECT p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro "
    "  FROM zelta_fis.inconsistencia_contabil_pendente p "
    " WHERE ?1 = 0 OR p.codigo_empresa = ?1 "
    " ORDER BY p.id_inconsistencia_pendente";
constexpr const char* kNomePecuarista =
    "SELECT pe.nome FROM zelta_pec.ordem_compra_gado o "
    "  JOIN zelta_pec.pecuarista pe ON pe.id_pecuarista = o.id_pecuarista "
    " WHERE o.id_ordem_compra_gado = ?1";
constexpr const char* kSetarPortaSerial =
    "UPDATE zelta_pcp.parametro_balanca_item SET porta = ?2 WHERE id_parametro_balanca_item = ?1";
constexpr const char* kSetarDataUtilizacao =
    "UPDATE zelta_ven.layout_exp SET data_utilizacao = ?2 WHERE id_layout_exp = ?1";

constexpr int kMessageWidth = 60;
// Environment variable with a whole number of minutes, negative to go back, added to the clock by
// serverNow.
constexpr const char* kClockOffsetVariable = "PESAGEM_STANDIN_CLOCK_OFFSET_MIN";

// Valid only for functions registered with a SessionState as user data, since the cast is
// unchecked.
SessionState& state(sqlite3_context* context) {
    return *static_cast<SessionState*>(sqlite3_user_data(context));
}
// Using the caller's own handle lets a routine see the schemas attached to it and take part in its
// open transaction.
sqlite3* connection(sqlite3_context* context) {
    return sqlite3_context_db_handle(context);
}

// Runs a routine body; exceptions become the SQL function's error and never cross into SQLite.
template <typename Body> void guarded(sqlite3_context* context, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        // SQLite copies the message, so it may outlive the exception; -1 makes it read up to the
        // terminating zero.
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "unexpected failure in an ERP routine", -1);
    }
}

// Local time as text, moved by the offset variable. With -90 in it, 10:00:00 becomes 08:30:00. The
// format is the one SQLite's datetime() produces, so the texts compare and sort in time order.
QString serverNow() {
    QDateTime now = QDateTime::currentDateTime();
    bool ok = false;
    // An unset, blank or non-numeric variable leaves ok false, and the clock is then used
    // unchanged.
    const qint64 offset = qEnvironmentVariable(kClockOffsetVariable).trimmed().toLongLong(&ok);
    if (ok)
        now = now.addSecs(offset * 60);
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Accepts the call and changes nothing: no session format is kept in the state.
void setNlsParameters(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}

// A null or unreadable company is stored as 0, the value that means no company here and makes
// gravaInconsistencia take all companies.
void setEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    state(context).empresa = argInteger(argv[0]).value_or(0);
    sqlite3_result_null(context);
}

void getEmpresa(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int64(context, state(context).empresa);
}

void permissaoEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        const auto empresa = argInteger(argv[0]);
        // Without a company or a logged-in user the answer is 0 and no query is run.
        if (!empresa || state(context).usuario.isEmpty()) {
            sqlite3_result_int(context, 0);
            return;
        }
        SqlCall call(connection(context), kPermissaoEmpresa);
        call.bind(1, state(context).usuario).bind(2, *empresa);
        // A count(*) without grouping gives exactly one row, even when nothing matches, so the
        // result of step needs no test.
        call.step();
        sqlite3_result_int(context, call.integer(0) > 0 ? 1 : 0);
    });
}

// Translates a raw database error into the stored message of the first matching pattern. With no
// match the raw text itself comes back, broken into lines for kMessageWidth. A null argument is
// read as an empty text and matched as such.
void mensagemErro(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        const QString raw = argText(argv[0]);
        SqlCall call(connection(context), kMensagemErro);
        call.bind(1, raw);
        resultText(context, call.step() ? call.text(0) : breakLines(raw, kMessageWidth));
    });
}

void gravaInconsistencia(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        SqlCall call(connection(context), kGravaInconsistencia);
        call.bind(1, state(context).empresa);
        call.run();
        // sqlite3_changes64 reports the latest finished write on the connection, so it must be
        // read after run and before any other statement that writes.
        state(context).inconsistenciasGravadas = sqlite3_changes64(connection(context));
        sqlite3_result_null(context);
    });
}

// Resets the counter alone; rows already written by gravaInconsistencia remain.
void zeraInconsistencia(sqlite3_context* context, int, sqlite3_value**) {
    state(context).inconsistenciasGravadas = 0;
    sqlite3_result_null(context);
}

// Goes from a cattle purchase order to the name of its producer. A null or unreadable order and an
// order that does not exist both give null, not an error.
void nomePecuarista(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        const auto ordem = argInteger(argv[0]);
        if (!ordem) {
            sqlite3_result_null(context);
            return;
        }
        SqlCall call(connection(context), kNomePecuarista);
        call.bind(1, *ordem);
        if (call.step())
            resultText(context, call.text(0));
        else
            sqlite3_result_null(context);
    });
}

void setarPortaSerialBalanca(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        SqlCall call(connection(context), kSetarPortaSerial);
        // A null id is bound as NULL, and since a comparison with NULL is never true the update
        // then changes no row and raises no error.
        const auto item = argInteger(argv[0]);
        if (item)
            call.bind(1, *item);
        else
            call.bindNull(1);
        // The null test comes before argText, which would turn NULL into an empty text: a null
        // port must clear the column, not store ''.
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
            call.bindNull(2);
        else
            call.bind(2, argText(argv[1]));
        call.run();
        sqlite3_result_null(context);
    });
}

void setarDataUtilizacao(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        SqlCall call(connection(context), kSetarDataUtilizacao);
        const auto layout = argInteger(argv[0]);
        if (layout)
            call.bind(1, *layout);
        else
            call.bindNull(1);
        // The time comes from serverNow and not from SQL, so the clock offset applies to it as it
        // does to sysdate.
        call.bind(2, serverNow());
        call.run();
        sqlite3_result_null(context);
    });
}

void nextval(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        // The lookup uses the lower-case name, so sequences must be stored in lower case; the
        // error message keeps the caller's spelling.
        const QString name = argText(argv[0]).trimmed();
        SqlCall call(connection(context), kNextval);
        call.bind(1, name.toLower());
        if (!call.step()) {
            const QByteArray message = QStringLiteral("sequence %1 does not exist").arg(name).toUtf8();
            sqlite3_result_error(context, message.constData(), static_cast<int>(message.size()));
            return;
        }
        // The value is read before run, which steps past the row and finishes the statement. If
        // finishing fails, the exception leaves before any number is handed out.
        const qint64 value = call.integer(0);
        call.run();
        sqlite3_result_int64(context, value);
    });
}

void sysdate(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] { resultText(context, serverNow()); });
}

// Before a log-in this is an empty text, not null.
void user(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] { resultText(context, state(context).usuario); });
}

// The log-in judge: 1 and the session user set when the password matches the stored hash.
void login(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        // Surrounding blanks and letter case of the user do not count: ' ana ' looks up 'ANA', so
        // users must be stored in upper case. The password is taken exactly as given.
        const QString usuario = argText(argv[0]).trimmed().toUpper();
        const QString senha = argText(argv[1]);
        bool accepted = false;
        // An empty user or password is refused without reading the table.
        if (!usuario.isEmpty() && !senha.isEmpty()) {
            SqlCall call(connection(context), kUsuarioSenha);
            call.bind(1, usuario);
            // The salt in column 0 and the given password are hashed and compared with column 1,
            // which is lower-cased first so that its letter case in the table does not matter.
            if (call.step())
                accepted = sameHash(passwordHash(call.text(0), senha), call.text(1).toLower());
        }
        // An unknown user, an empty argument and a wrong password share one message. The session
        // user is not touched here, so a refused attempt leaves an earlier log-in in force.
        if (!accepted) {
            sqlite3_result_error(context, "login denied", -1);
            return;
        }
        state(context).usuario = usuario;
        sqlite3_result_int(context, 1);
    });
}

// The ERP database's text functions of register layouts (an empty text is null).
std::optional<QString> argTextoOuNulo(sqlite3_value* value) {
    // Keeps NULL apart from an empty text, which argText alone would merge, and leaves the
    // treatment of the latter to the oracle functions.
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    return argText(value);
}

void resultTextoOuNulo(sqlite3_context* context, const std::optional<QString>& texto) {
    if (texto)
        resultText(context, *texto);
    else
        sqlite3_result_null(context);
}

void oraRpad(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context,
            [&] { resultTextoOuNulo(context, oracle::rpad(argTextoOuNulo(argv[0]), argInteger(argv[1]))); });
}

void oraTrim(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] { resultTextoOuNulo(context, oracle::trim(argTextoOuNulo(argv[0]))); });
}

// UPPER and LOWER of every letter (SQLite's own fold A-Z only); a number or a date is folded as its
// text, as LIKE compares it.
void oraUpper(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        // NULL is answered first because argText would fold it to an empty text.
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            sqlite3_result_null(context);
        else
            resultText(context, argText(argv[0]).toUpper());
    });
}

void oraLower(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            sqlite3_result_null(context);
        else
            resultText(context, argText(argv[0]).toLower());
    });
}

// A number argument as decimal text: integers exactly, floats by their shortest round-trip text.
std::optional<QString> argNumero(sqlite3_value* value) {
    // The storage class decides the route, so that a 64-bit integer never passes through a double
    // and loses digits: 9007199254740993 stays as it is.
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_value_double(value), 'g', QLocale::FloatingPointShortest);
    default: {
        // Text is only trimmed, not checked as a number; toCharNumero receives it as it stands.
        // Blank text counts as no number.
        const QString texto = argText(value).trimmed();
        if (texto.isEmpty())
            return std::nullopt;
        return texto;
    }
    }
}

void oraToCharNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        resultTextoOuNulo(context, oracle::toCharNumero(argNumero(argv[0]), argTextoOuNulo(argv[1]),
                                                        argTextoOuNulo(argv[2])));
    });
}

void oraToCharDate(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        std::optional<QDateTime> data;
        // Null and empty text both leave the date unset, which toCharData receives as no value.
        // Any other text that cannot be read as a date-time raises an error through guarded
        // instead of giving null.
        if (const auto texto = argTextoOuNulo(argv[0]); texto && !texto->isEmpty()) {
            data = oracle::lerDataHora(*texto);
            if (!data)
                throw oracle::FormatoInvalido("invalid date-time: " + texto->toStdString());
        }
        resultTextoOuNulo(context, oracle::toCharData(data, argTextoOuNulo(argv[1])));
    });
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// One row of the registration table: SQL name, exact argument count, body and whether the result
// depends on the arguments alone.
struct Routine {
    const char* name;
    int arguments;
    Function function;
    // SQLite may compute a deterministic call with constant arguments once for a whole statement.
    // The flag must stay false for whatever reads the session, the clock or a table: a flagged
    // nextval could give many rows the same number.
    bool deterministic;
};

// SQLite rejects a call whose argument count differs from the row's, which is why the bodies index
// argv without looking at the count. Change both together.
constexpr Routine kRoutines[] = {
    {"zelta__set_nls_parameters", 0, setNlsParameters, false},
    {"zelta__pkg_zelta__set_empresa", 1, setEmpresa, false},
    {"zelta__pkg_zelta__get_empresa", 0, getEmpresa, false},
    {"zelta__permissao_empresa", 1, permissaoEmpresa, false},
    {"zelta__pkg_erro__mensagem_erro", 1, mensagemErro, false},
    {"zelta_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, gravaInconsistencia, false},
    {"zelta_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, zeraInconsistencia, false},
    {"zelta_pec__pkg_lote_abate__nome_pecuarista", 1, nomePecuarista, false},
    {"zelta_pcp__pkg_parametro_balanca_item__setar_porta_serial_balanca", 2, setarPortaSerialBalanca, false},
    {"zelta_ven__pkg_layout_exp__setar_data_utilizacao", 1, setarDataUtilizacao, false},
    {"zelta__nextval", 1, nextval, false},
    {"zelta__sysdate", 0, sysdate, false},
    {"zelta__user", 0, user, false},
    {"zelta__pkg_sessao__login", 2, login, false},
    {"zelta__ora_rpad", 2, oraRpad, true},
    {"zelta__ora_trim", 1, oraTrim, true},
    {"zelta__ora_upper", 1, oraUpper, true},
    {"zelta__ora_lower", 1, oraLower, true},
    {"zelta__ora_to_char_number", 3, oraToCharNumber, true},
    {"zelta__ora_to_char_date", 2, oraToCharDate, true},
};

void destroyState(void* data) {
    delete static_cast<SessionState*>(data);
}

} // namespace

int registerRoutines(sqlite3* db, char** error) {
    // One state per connection: the first function owns it (freed by its destructor callback when
    // the connection closes or the function is replaced); the others share it.
    auto* session = new SessionState;
    // Only the first row gets the destructor; with it on a second row the same state would be
    // deleted twice.
    bool first = true;
    for (const Routine& routine : kRoutines) {
        const int flags = SQLITE_UTF8 | (routine.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc =
            sqlite3_create_function_v2(db, routine.name, routine.arguments, flags, session, routine.function,
                                       nullptr, nullptr, first ? destroyState : nullptr);
        // Registration stops at the first failure and functions already created stay on the
        // connection. The message is allocated by SQLite, so the receiver releases it with
        // sqlite3_free.
        if (rc != SQLITE_OK) {
            // A failed first registration has already run the destructor on the state.
            if (error)
                *error = sqlite3_mprintf("cannot register %s: %s", routine.name, sqlite3_errmsg(db));
            return rc;
        }
        first = false;
    }
    // Comes last because the state must already have its owner; the label routines receive it as
    // borrowed.
    return registerLabelRoutines(db, session, error);
}

} // namespace erp::sqlite
