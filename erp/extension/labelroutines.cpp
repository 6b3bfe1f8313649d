/*
 * Adds SQL functions to a SQLite connection: two values kept for the session with their setters
 * and readers, an insert of one account movement, and a lookup of an order's latest state.
 * registerLabelRoutines walks kRoutines and gives SQLite the SessionState pointer as user data,
 * which the handlers get back through state(). The pointer is kept without a destructor, so the
 * session must live as long as the functions can be called. The two statements run on the calling
 * connection and thus inside its current transaction.
 */
#include "erp/extension/labelroutines.h"

#include "erp/extension/sessionstate.h"
#include "erp/extension/sqlitecall.h"

#include <exception>

namespace erp::sqlite {
namespace {

// The last two columns are filled by SQL functions that must also exist on the connection; the
// other seventeen come from the caller in this order.
constexpr const char* kIncluirContaCorrente =
    "INSERT INTO zelta_pcp.conta_corrente_lote "
    "       (id_lote_entrada, id_nota_fiscal, id_item_nota_fiscal, id_ordem_venda, sequencial_pedido, "
    "        id_pallet, sequencial_produto, codigo_almoxarifado, numero_caixa, data_producao, peso, "
    "        id_lote_origem, tipo_movimento, especie_movimento, observacao, entrada_saida, quantidade, "
    "        usuario_criacao, data_criacao) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
    "        zelta__user(), zelta__sysdate())";
// Must equal the number of placeholders above. SQLite refuses calls with another argument count,
// so no placeholder is left unbound.
constexpr int kArgumentosIncluir = 17;
// With equal times the higher id wins, so the answer is always a definite row.
constexpr const char* kSituacaoTabelaPcp =
    "SELECT h.situacao FROM zelta_pcp.historico_horas_tabela_pcp h WHERE h.id_tabela_pcp = ?1 "
    " ORDER BY h.data_hora DESC, h.id_historico_horas_tabela_pcp DESC LIMIT 1";

SessionState& state(sqlite3_context* context) {
    return *static_cast<SessionState*>(sqlite3_user_data(context));
}

// C++ exceptions must not pass through SQLite's C code, so they become SQL errors here. SQLite
// copies the message, which may therefore die with the exception.
template <typename Body> void guarded(sqlite3_context* context, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "unexpected failure in an ERP routine", -1);
    }
}

// zelta_pcp.pkg_lote_entrada: the package variables v_cancelando_impressao and v_motivo_nao_impressao.
void setCancelandoImpressao(sqlite3_context* context, int, sqlite3_value** argv) {
    // An SQL NULL is stored as 0.
    state(context).cancelandoImpressao = argInteger(argv[0]).value_or(0);
    sqlite3_result_null(context);
}

void setMotivoNaoImpressao(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        state(context).motivoNaoImpressao = argText(argv[0]);
        sqlite3_result_null(context);
    });
}

void cancelandoImpressao(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int64(context, state(context).cancelandoImpressao);
}

void motivoNaoImpressao(sqlite3_context* context, int, sqlite3_value**) {
    guarded(context, [&] {
        // An empty reason reads back as NULL.
        if (state(context).motivoNaoImpressao.isEmpty())
            sqlite3_result_null(context);
        else
            resultText(context, state(context).motivoNaoImpressao);
    });
}

// zelta_pcp.pkg_conta_corrente_lote.incluir: one movement of a box's running account.
void incluirContaCorrente(sqlite3_context* context, int argc, sqlite3_value** argv) {
    guarded(context, [&] {
        SqlCall call(sqlite3_context_db_handle(context), kIncluirContaCorrente);
        // Arguments count from 0 and placeholders from 1: argv[0] goes to ?1 and argv[16] to ?17.
        for (int i = 0; i < argc; ++i)
            call.bindValue(i + 1, argv[i]);
        call.run();
        sqlite3_result_null(context);
    });
}

// zelta_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp: the newest state of the order.
void situacaoTabelaPcp(sqlite3_context* context, int, sqlite3_value** argv) {
    guarded(context, [&] {
        SqlCall call(sqlite3_context_db_handle(context), kSituacaoTabelaPcp);
        const auto ordem = argInteger(argv[0]);
        if (ordem)
            call.bind(1, *ordem);
        else
            call.bindNull(1);
        // An order without history gives no row and so this default; a NULL order does too, as a
        // comparison with NULL matches nothing.
        resultText(context, call.step() ? call.text(0) : QStringLiteral("Não Iniciada"));
    });
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Routine {
    const char* name;
    int arguments;
    Function function;
};

// The argument count is what lets the handlers index argv unchecked, so it must change together
// with the handler.
constexpr Routine kRoutines[] = {
    {"zelta_pcp__pkg_lote_entrada__set_cancelando_impressao", 1, setCancelandoImpressao},
    {"zelta_pcp__pkg_lote_entrada__set_motivo_nao_impressao", 1, setMotivoNaoImpressao},
    {"zelta_pcp__pkg_lote_entrada__v_cancelando_impressao", 0, cancelandoImpressao},
    {"zelta_pcp__pkg_lote_entrada__v_motivo_nao_impressao", 0, motivoNaoImpressao},
    {"zelta_pcp__pkg_conta_corrente_lote__incluir", kArgumentosIncluir, incluirContaCorrente},
    {"zelta_pcp__pkg_historico_horas_tabela_pcp__situacao_tabela_pcp", 1, situacaoTabelaPcp},
};

} // namespace

int registerLabelRoutines(sqlite3* db, SessionState* session, char** error) {
    for (const Routine& routine : kRoutines) {
        // Not flagged as deterministic, since the results depend on session state and table
        // contents.
        const int rc = sqlite3_create_function_v2(db, routine.name, routine.arguments, SQLITE_UTF8, session,
                                                  routine.function, nullptr, nullptr, nullptr);
        // Stops at the first failure and leaves the functions registered before it in place. The
        // message comes from sqlite3_mprintf and has to be released with sqlite3_free.
        if (rc != SQLITE_OK) {
            if (error)
                *error = sqlite3_mprintf("cannot register %s: %s", routine.name, sqlite3_errmsg(db));
            return rc;
        }
    }
    return SQLITE_OK;
}

} // namespace erp::sqlite
