/*
 * Fills the slaughter tables with generated carcasses in bulk, letting SQL make the rows from a
 * counter. Both public generators go through gera, which picks the statements for the backend,
 * inserts lots, weighings and records in one transaction, and refreshes the statistics after the
 * commit. One generator builds past days with both halves of each carcass already checked; the
 * other builds a single lot of yesterday whose halves are still to be checked. Fixed id bases keep
 * the two sets apart, and a repeated run of either would produce the same ids again.
 */
#include "erp/standin/historico.h"

#include "db/query.h"

namespace erp {
namespace {

constexpr qint64 kPorDia = 1000; // carcasses a day (2000 halves)

// Ids far above the seed's.
constexpr qint64 kLoteHistorico = 100000;
// Season carcasses start here and fresh ones at 20000000, so the two ranges stay apart up to ten
// million season carcasses.
constexpr qint64 kCarcacaHistorico = 10000000;
constexpr qint64 kRegistroHistorico = 3000000000000;
constexpr qint64 kLoteFrescas = 200000;
constexpr qint64 kCarcacaFrescas = 20000000;
// Part of the printed label as well: rotuloCarcacaParaConferir rebuilds the record id from this
// base.
constexpr qint64 kRegistroFrescas = 4000000000000;
// Item ids are this base plus two per carcass plus the half, so the first carcass takes 100000001
// and 100000002.
constexpr qint64 kItemAberturaHistorico = 100000000;

// clang-format off
const char* const kPostgres[] = {
    "insert into zelta_pec.lote_abate (id_lote_abate, codigo_empresa, data, sequencia, id_ordem_compra_gado,"
    " quantidade_cabecas, usuario_encerramento, data_encerramento)"
    " select :lote + d, 1, current_date - (d + 2)::int, :sequencia, 2, :por_dia, 'SUPERVISOR',"
    "        current_date - (d + 2)::int + interval '18 hours'"
    "   from generate_series(0, (:carcacas - 1) / :por_dia) d",
    "insert into zelta_pec.carcaca_pesagem (id_carcaca_pesagem, codigo_empresa, id_lote_abate, id_especie_gado,"
    " data_pesagem, peso1, peso2, sequencia1, sequencia2, tara, id_endereco_almoxarifado, usuario_pesagem)"
    " select :carcaca + n, 1, :lote + n / :por_dia, 1, current_date - (n / :por_dia + 2)::int + interval '8 hours',"
    "        130.000, 131.000, 1.4, 1.4, 2.5, 11, 'OPERADOR'"
    "   from generate_series(0, :carcacas - 1) n",
    "insert into zelta_pec.registro_abate (id_registro_abate, codigo_empresa, id_lote_abate, id_carcaca_pesagem,"
    " id_especie, data_abate, sequencia_abate)"
    " select :registro + n, 1, :lote + n / :por_dia, :carcaca + n, 1, current_date - (n / :por_dia + 2)::int,"
    "        (n % :por_dia + 1)::int"
    "   from generate_series(0, :carcacas - 1) n",
    "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, id_carcaca_pesagem,"
    " id_registro_abate, banda, data_conferencia, peso_conferencia, nome_terminal, etiqueta_rastreabilidade,"
    " usuario_conferencia, situacao)"
    " select 1000 + 2 * n + b, :carcaca + n, :registro + n, b,"
    "        current_date - (n / :por_dia + 1)::int + interval '9 hours' + (n % :por_dia) * interval '20 seconds',"
    "        128.000, 'HISTORICO', 'R' || (:registro + n) || b || '0', 'OPERADOR', 'L'"
    "   from generate_series(0, :carcacas - 1) n cross join (values (1), (2)) v(b)",
};

// Same rows, parameters and statement order as kPostgres, with a recursive counter in place of
// generate_series; a change to one array belongs in the other. Lots come first, then weighings,
// records and checks, since later rows name earlier ids. Integer division places a carcass: with
// 1000 a day, n = 2500 falls in lot :lote + 2, dated four days ago, as number 501. Its halves are
// checked the day after at 09:00 plus 500 times 20 seconds, 11:46:40, under ids 6001 and 6002.
const char* const kSqlite[] = {
    "with recursive s(d) as (select 0 union all select d + 1 from s where d < (:carcacas - 1) / :por_dia)"
    " insert into zelta_pec.lote_abate (id_lote_abate, codigo_empresa, data, sequencia, id_ordem_compra_gado,"
    " quantidade_cabecas, usuario_encerramento, data_encerramento)"
    " select :lote + d, 1, datetime('now', 'localtime', 'start of day', '-' || (d + 2) || ' days'), :sequencia, 2,"
    "        :por_dia,"
    "        'SUPERVISOR', datetime('now', 'localtime', 'start of day', '-' || (d + 2) || ' days', '+18 hours')"
    "   from s",
    "with recursive s(n) as (select 0 union all select n + 1 from s where n + 1 < :carcacas)"
    " insert into zelta_pec.carcaca_pesagem (id_carcaca_pesagem, codigo_empresa, id_lote_abate, id_especie_gado,"
    " data_pesagem, peso1, peso2, sequencia1, sequencia2, tara, id_endereco_almoxarifado, usuario_pesagem)"
    " select :carcaca + n, 1, :lote + n / :por_dia, 1,"
    "        datetime('now', 'localtime', 'start of day', '-' || (n / :por_dia + 2) || ' days', '+8 hours'),"
    "        130.0, 131.0, 1.4, 1.4, 2.5, 11, 'OPERADOR'"
    "   from s",
    "with recursive s(n) as (select 0 union all select n + 1 from s where n + 1 < :carcacas)"
    " insert into zelta_pec.registro_abate (id_registro_abate, codigo_empresa, id_lote_abate, id_carcaca_pesagem,"
    " id_especie, data_abate, sequencia_abate)"
    " select :registro + n, 1, :lote + n / :por_dia, :carcaca + n, 1,"
    "        datetime('now', 'localtime', 'start of day', '-' || (n / :por_dia + 2) || ' days'), n % :por_dia + 1"
    "   from s",
    "with recursive s(n) as (select 0 union all select n + 1 from s where n + 1 < :carcacas)"
    " insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, id_carcaca_pesagem,"
    " id_registro_abate, banda, data_conferencia, peso_conferencia, nome_terminal, etiqueta_rastreabilidade,"
    " usuario_conferencia, situacao)"
    " select 1000 + 2 * n + b, :carcaca + n, :registro + n, b,"
    "        datetime('now', 'localtime', 'start of day', '-' || (n / :por_dia + 1) || ' days', '+9 hours',"
    "                 '+' || ((n % :por_dia) * 20) || ' seconds'),"
    "        128.0, 'HISTORICO', 'R' || (:registro + n) || b || '0', 'OPERADOR', 'L'"
    "   from s cross join (select 1 b union all select 2 b) v",
};

// clang-format on

void executa(db::Connection& connection, const char* const (&textos)[4], qint64 carcacas, qint64 porDia,
             qint64 lote, qint64 carcaca, qint64 registro) {
    // Array order is kept, because each insert refers to ids made by the ones before it.
    for (const char* texto : textos) {
        db::Query q(connection, QString::fromUtf8(texto));
        // Statements use different subsets of these names, for instance only the lot insert has
        // :sequencia, so a value is bound only where its name occurs. The lot's sequence number
        // follows from its id base: 8 for the fresh lot, 9 for the season.
        for (const auto& [nome, valor] :
             {std::pair{u"carcacas", carcacas}, std::pair{u"por_dia", porDia}, std::pair{u"lote", lote},
              std::pair{u"carcaca", carcaca}, std::pair{u"registro", registro},
              std::pair{u"sequencia", lote == kLoteFrescas ? qint64(8) : qint64(9)}})
            if (q.hasParameter(nome))
                q.bind(nome, valor);
        q.exec();
    }
}

// The counts are in carcasses, and porDia is also the lot size. comConferencias selects between
// the checked season and the fresh lot left to be checked.
void gera(db::Connection& connection, qint64 carcacas, qint64 porDia, qint64 lote, qint64 carcaca,
          qint64 registro, bool comConferencias) {
    const bool postgres = connection.backend() == db::Backend::PostgreSQL;
    // Both arrays hold four statements, so one reference type fits either.
    const auto& textos = postgres ? kPostgres : kSqlite;
    // All inserts and corrections up to the commit form one transaction, so the rows become
    // visible together and with their final ids and dates.
    db::Transaction t(connection);
    if (comConferencias) {
        executa(connection, textos, carcacas, porDia, lote, carcaca, registro);
        // The season came before the seeded weighings of today: those take ids above it, and the
        // sequence goes on from there, as in a plant whose ids grow with time.
        db::Query desloca(connection, QStringLiteral("update zelta_pec.carcaca_pesagem_conferencia"
                                                     "   set id_carcaca_pesagem_conferencia ="
                                                     "       id_carcaca_pesagem_conferencia + :desloca"
                                                     " where id_carcaca_pesagem_conferencia < 1000"));
        // The generated ids run from 1001 to 1000 + 2 * carcacas, so the condition below 1000
        // picks out just the earlier rows and the shift carries them past the end. With 2000
        // carcasses the last generated id is 5000, the shift is 5002, and row 7 becomes 5009.
        desloca.bind(u"desloca", 1000 + 2 * carcacas + 2).exec();
        // Every half of the season went into a chamber opened with an item for it.
        db::Query abertura(
            connection, QStringLiteral("insert into zelta_pec.historico_abertura_camara_item"
                                       " (id_historico_abertura_camara_item, id_historico_abertura_camara,"
                                       " id_registro_abate, banda, conferir_pesagem)"
                                       " select :base + 2 * (r.id_registro_abate - :registro) + b.banda, 1,"
                                       "        r.id_registro_abate, b.banda, 1"
                                       "   from zelta_pec.registro_abate r"
                                       "  cross join (select 1 banda union all select 2 banda) b"
                                       "  where r.id_registro_abate >= :registro"
                                       "    and r.id_registro_abate < :registro + :carcacas"));
        // The record range in the statement limits the items to this run's carcasses, and each
        // record is crossed with halves 1 and 2.
        abertura.bind(u"base", kItemAberturaHistorico)
            .bind(u"registro", registro)
            .bind(u"carcacas", carcacas)
            .exec();
        // Must follow the shift, or the maximum would be taken from the old ids. Both forms store
        // the last id used: after setval to 5009 PostgreSQL gives 5010 next, and so does the
        // zelta.sequencia row, which is incremented before it is read.
        db::Query sequencia(connection,
                            postgres
                                ? QStringLiteral("select setval('zelta_pec.sq_carcaca_pesagem_conferencia',"
                                                 " (select max(id_carcaca_pesagem_conferencia)"
                                                 "    from zelta_pec.carcaca_pesagem_conferencia))")
                                : QStringLiteral("update zelta.sequencia set valor ="
                                                 " (select max(id_carcaca_pesagem_conferencia)"
                                                 "    from zelta_pec.carcaca_pesagem_conferencia)"
                                                 " where nome = 'zelta_pec.sq_carcaca_pesagem_conferencia'"));
        sequencia.exec();
    } else {
        // Lot, weighings and records only, slaughtered yesterday (day 0 of a lot dated one day later).
        const char* const semConferencias[4] = {textos[0], textos[1], textos[2], "select 1"};
        // executa takes an array of exactly four statements, so a harmless select fills the place
        // of the checks left out.
        executa(connection, semConferencias, carcacas, porDia, lote, carcaca, registro);
        // The shared insert dates day 0 two days back; one day more makes it yesterday. The lot id
        // is enough as a filter because this branch is called with a single lot.
        db::Query datas(
            connection,
            postgres ? QStringLiteral("update zelta_pec.lote_abate set data = data + interval '1 day',"
                                      " data_encerramento = data_encerramento + interval '1 day'"
                                      " where id_lote_abate = :lote")
                     : QStringLiteral("update zelta_pec.lote_abate set data = datetime(data, '+1 day'),"
                                      " data_encerramento = datetime(data_encerramento, '+1 day')"
                                      " where id_lote_abate = :lote"));
        datas.bind(u"lote", lote).exec();
        // The records get the same shift, so that their slaughter date stays equal to their lot's.
        db::Query registros(
            connection, postgres
                            ? QStringLiteral("update zelta_pec.registro_abate set data_abate = data_abate + "
                                             "interval '1 day' where id_lote_abate = :lote")
                            : QStringLiteral("update zelta_pec.registro_abate set data_abate = "
                                             "datetime(data_abate, '+1 day') where id_lote_abate = :lote"));
        registros.bind(u"lote", lote).exec();
        // Opens the chamber with an item for each half, marked for checking, while no check row
        // exists for it. These ids start at 1000001, far below the season's items at 100000000.
        db::Query marcadas(
            connection, QStringLiteral("insert into zelta_pec.historico_abertura_camara_item"
                                       " (id_historico_abertura_camara_item, id_historico_abertura_camara,"
                                       " id_registro_abate, banda, conferir_pesagem)"
                                       " select 1000000 + 2 * (r.id_registro_abate - :registro) + b.banda, 1,"
                                       "        r.id_registro_abate, b.banda, 1"
                                       "   from zelta_pec.registro_abate r"
                                       "  cross join (select 1 banda union all select 2 banda) b"
                                       "  where r.id_lote_abate = :lote"));
        marcadas.bind(u"registro", registro).bind(u"lote", lote).exec();
    }
    // The commit has to come before the script below: PostgreSQL refuses VACUUM inside a
    // transaction block.
    t.commit();
    // After a bulk load, as an administrator would: statistics, and on a server the visibility map too,
    // so that the server's background vacuum does not set about the new rows in the middle of a
    // measurement.
    connection.executeScript(postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

} // namespace

void geraHistoricoConferencias(db::Connection& connection, qint64 quantidade) {
    // The quantity counts halves, two per carcass, so an odd one is rounded down: 5001 gives 2500
    // carcasses and 5000 checks. At 1000 a day those take three lots, dated two to four days ago.
    gera(connection, quantidade / 2, kPorDia, kLoteHistorico, kCarcacaHistorico, kRegistroHistorico, true);
}

void geraCarcacasParaConferir(db::Connection& connection, int quantidade) {
    // Here the quantity counts carcasses and is passed as the daily number too, which yields one
    // lot: for 300, (300 - 1) / 300 is 0, so only day 0 exists. It must be at least 1, since the
    // statements divide by it.
    gera(connection, quantidade, quantidade, kLoteFrescas, kCarcacaFrescas, kRegistroFrescas, false);
}

QString rotuloCarcacaParaConferir(int n, int banda) {
    // Same layout as the labels in the season's check rows: R, record id, half, 0. n counts from 0
    // and must be below the quantity given to geraCarcacasParaConferir for the record to exist.
    // For n = 5 and half 2 the result is R400000000000520.
    return QLatin1Char('R') + QString::number(kRegistroFrescas + n) + QString::number(banda) +
           QLatin1Char('0');
}

} // namespace erp
