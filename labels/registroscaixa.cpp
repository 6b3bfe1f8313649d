/*
 * Stores, links, marks and cancels the database records behind one box label. GerarLoteEntrada
 * draws the box id from a sequence and leaves it in etiqueta.idLoteEntradaGerado, the key that
 * AtualizarLoteAbate and CancelarEtiqueta work with later, so it has to come before them.
 * Statement texts are constants with named placeholders, and small helpers turn label fields into
 * bound values, with null standing for empty. Statements that must hold together run inside a
 * Bloco. The steps that return bool catch a failure, hand its text to CancelarEtiqueta as the
 * reason and return false, while the marking functions and CancelarEtiqueta let exceptions reach
 * the caller.
 */
#include "labels/registroscaixa.h"

#include "core/displayformat.h"
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <QObject>

#include <exception>
#include <optional>

namespace {

// Box record.
const QString kSequenciaLoteEntrada = QStringLiteral("zelta_pcp.sq_lote_entrada");
// Columns and placeholders pair by position, so a new column needs its placeholder at the same
// place in the second list, and a bind in GerarLoteEntrada.
const QString kInsereLoteEntrada = QStringLiteral(
    "insert /*PRG #8214*/ into zelta_pcp.lote_entrada "
    "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento, "
    "   especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total, "
    "   reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma, "
    "   id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo, codigo_sif, "
    "   id_local_producao, id_linha_producao, id_ordem_venda, sequencial_pedido, id_pallet, nome_terminal, "
    "   peso_padrao_real, ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, "
    "   ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM) "
    "values "
    "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento, "
    "   :especie_movimento, :id_parametro_lote, :data_validade, :quantidade, :tipo_embalagem, :tara_total, "
    "   :reimpressao, :producao, :reprocessamento, :tara_embalagem, :tara_caixa, :id_tabela_pcp, :id_idioma, "
    "   :id_item_tabela_pcp, :data_impressa, :data_abate, :id_lote_anterior, :data_congelamento, :sexo, "
    "   :codigo_sif, :id_local_producao, :id_linha_producao, :id_ordem_venda, :sequencial_pedido, :id_pallet, "
    "   :nome_terminal, :peso_padrao_real, :id_processo, :agruparprocesso, :utiliza_processo_producao, "
    "   :qtde_vara, :id_recipiente_industrial, :tara_total_vara, :peso_recipiente, :id_recepcao_origem, "
    "   :id_rastreio_origem)");
// Reprocessing: the previous box, its warehouse (its own, else its material's).
const QString kLoteAnterior = QStringLiteral(
    "select /*PRG #8214*/ l.id_lote_entrada, l.sequencial_produto, "
    "       coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado, l.numero_caixa, "
    "       l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento "
    "  from zelta_pcp.lote_entrada l "
    "  left join zelta_ven.produto p on p.sequencial_produto = l.sequencial_produto "
    "  left join zelta_mat.material m on m.codigo_material = p.codigo_material "
    " where l.id_lote_entrada = :id_lote_entrada");
// Sets both flags together; kDesfazReprocessamento clears the same two when the new label is
// cancelled, so the pair of statements has to stay symmetrical.
const QString kReprocessaLoteAnterior =
    QStringLiteral("update /*PRG #8214*/ zelta_pcp.lote_entrada set REPROCESSAMENTO = 1, CANCELADO = 1 "
                   " where id_lote_entrada = :id_lote_entrada");
const char16_t kIncluirContaCorrente[] = u"zelta_pcp.pkg_conta_corrente_lote.incluir";
// Arguments go by position, seventeen in all. The box id stands in the first and the twelfth place
// but is bound once, by name; the other placeholders match column names of kLoteAnterior, which
// reprocessaLoteAnterior relies on when it copies them in a loop.
const char16_t kArgumentosContaCorrente[] =
    u":id_lote_entrada, NULL, NULL, NULL, NULL, NULL, :sequencial_produto, :codigo_almoxarifado, "
    u":numero_caixa, :data_producao, :peso, :id_lote_entrada, :tipo_movimento, :especie_movimento, NULL, "
    u"'S', 0";
// Points the internal label at the box whatever box it held before, because the condition looks at
// the label's id alone.
const QString kEtiquetaInterna =
    QStringLiteral("UPDATE /*PRG #8214*/ ZELTA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :id_lote_entrada "
                   " WHERE ID_ETIQUETA_INTERNA = :id_etiqueta_interna");
const QString kSequenciaProducaoAutomatica = QStringLiteral("zelta_pcp.sq_producao_automatica");
// {sysdate} and {user} are tokens in the text, not placeholders, so insereProducaoAutomatica binds
// eight values for eleven columns; origem_automatica is fixed at 0.
const QString kInsereProducaoAutomatica = QStringLiteral(
    "insert /*PRG #8214*/ into zelta_pcp.producao_automatica "
    "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, "
    "   data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica) "
    "values (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao, "
    "        {sysdate}, {user}, :string_plc, :mensagem_erro, :id_tabela_pcp, 0)");
// Goes into the column mensagem_erro, which for these rows carries a note of success.
const QString kMensagemProducaoAutomatica = QStringLiteral("Gerado Lote Entrada (Saída de Produção)");

// Slaughter-lot link.
const QString kSequenciaLoteEntradaLoteAbate = QStringLiteral("ZELTA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE");
// The coalesce matters because null plus a number is null in SQL: an empty count plus 3 becomes 3,
// and a stored 2 becomes 5. The number of rows changed tells AtualizarLoteAbate whether the link
// exists yet.
const QString kSomaLoteAbate =
    QStringLiteral("update /*PRG #8214*/ zelta_pcp.lote_entrada_lote_abate "
                   "   set quantidade_peca = coalesce(quantidade_peca, 0) + :quantidade_peca "
                   " where id_lote_entrada = :id_lote_entrada and id_lote_abate = :id_lote_abate");
// Used after kSomaLoteAbate has changed no row, so it writes the first count of a box and
// slaughter lot pair.
const QString kInsereLoteAbate = QStringLiteral(
    "insert /*PRG #8214*/ into zelta_pcp.lote_entrada_lote_abate "
    "  (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca) "
    "values (:id_lote_entrada_lote_abate, :id_lote_entrada, :id_lote_abate, :quantidade_peca)");

// Shelf slot. Product shelves ("P") hold one product; loose shelves ("A") have none.
const QString kFiltroPrateleiraProduto = QStringLiteral("pr.sequencial_produto = :sequencial_produto");
// Has no placeholder, unlike the product filter; that is why AtualizarPrateleira binds
// sequencial_produto for kind "P" alone. Both filters name the alias pr, which the shelf queries
// must therefore keep wherever they put %1.
const QString kFiltroPrateleiraAvulsa = QStringLiteral("pr.sequencial_produto is null");
// Some shelf of the kind is full: its slot with the highest id is taken.
const QString kPrateleiraCheia = QStringLiteral(
    "select /*PRG #8214*/ count(*) cheias from zelta_pcp.prateleira pr "
    " where %1 and exists (select 1 from zelta_pcp.item_prateleira ip "
    "                       where ip.id_prateleira = pr.id_prateleira "
    "                         and ip.id_lote_entrada is not null "
    "                         and ip.id_item_prateleira = (select max(ip2.id_item_prateleira) "
    "                                                        from zelta_pcp.item_prateleira ip2 "
    "                                                       where ip2.id_prateleira = pr.id_prateleira))");
// Full: the first free slot of each shelf, the first shelf by corridor and number.
const QString kAlvoComCheia = QStringLiteral(
    "select /*PRG #8214*/ ip.id_item_prateleira from zelta_pcp.item_prateleira ip "
    "  join zelta_pcp.prateleira pr on pr.id_prateleira = ip.id_prateleira "
    " where %1 and ip.id_lote_entrada is null "
    "   and ip.ordem = (select min(ip2.ordem) from zelta_pcp.item_prateleira ip2 "
    "                    where ip2.id_prateleira = ip.id_prateleira and ip2.id_lote_entrada is null) "
    " order by pr.corredor, pr.numero_prateleira, ip.id_item_prateleira");
// Otherwise: the free slot one after the highest taken position over all shelves of the kind.
const QString kAlvoSemCheia = QStringLiteral(
    "select /*PRG #8214*/ ip.id_item_prateleira from zelta_pcp.item_prateleira ip "
    "  join zelta_pcp.prateleira pr on pr.id_prateleira = ip.id_prateleira "
    " where %1 and ip.id_lote_entrada is null "
    "   and ip.ordem = (select coalesce(max(ip2.ordem), 0) + 1 "
    "                     from zelta_pcp.item_prateleira ip2 "
    "                     join zelta_pcp.prateleira pr on pr.id_prateleira = ip2.id_prateleira "
    "                    where %1 and ip2.id_lote_entrada is not null) "
    " order by pr.corredor, pr.numero_prateleira, ip.id_item_prateleira");
// Finds the box by its number and takes the highest id, so when several rows share a number the
// newest one gets the slot. With no such row the subquery gives null and the slot stays free.
const QString kOcupaPrateleira =
    QStringLiteral("update /*PRG #8214*/ zelta_pcp.item_prateleira "
                   "   set id_lote_entrada = (select max(l.id_lote_entrada) from zelta_pcp.lote_entrada l "
                   "                           where l.numero_caixa = :numero_caixa) "
                   " where id_item_prateleira = :id_item_prateleira");

// Second copy and print marks.
const QString kMarcaSegundaVia = QStringLiteral(
    "update /*PRG #8214*/ zelta_pcp.lote_entrada set segunda_via = :segunda_via where numero_caixa = :numero_caixa");
// A history row per second copy, separate from the segunda_via flag on the box:
// DesmarcarSegundaViaAposFalha clears the flag and leaves this row in place.
const QString kInsereSegundaVia = QStringLiteral(
    "insert /*PRG #8214*/ into ZELTA_PCP.SEGUNDA_VIA (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO) "
    "values (:id_lote_entrada, :id_motivo_segunda_via, :estacao)");
// The carcass's records: badge's first four characters, slaughter day (half-open), company.
const QString kRegistroAbateReimpresso = QStringLiteral(
    "UPDATE /*PRG #8214*/ ZELTA_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = TRIM({user}) "
    " WHERE SUBSTR(CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) AND DATA_ABATE >= :inicio AND DATA_ABATE < :fim "
    "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND COALESCE(IMPRIMIU, 0) = 1");
// The same carcass selection as the statement above but without the test on IMPRIMIU, so it also
// reaches records that have not been printed.
const QString kRegistroAbateImpresso = QStringLiteral(
    "UPDATE /*PRG #8214*/ ZELTA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 "
    " WHERE SUBSTR(CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) AND DATA_ABATE >= :inicio AND DATA_ABATE < :fim "
    "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Cancellation.
const QString kLiberaPrateleira =
    QStringLiteral("update /*PRG #8214*/ zelta_pcp.item_prateleira set id_lote_entrada = null "
                   " where id_lote_entrada = :id_lote_entrada");
// Called with 1 before the box is deleted and with 0 afterwards; CancelarEtiqueta has to bring it
// back to 0 on each way out.
const char16_t kSetaCancelando[] = u"zelta_pcp.pkg_lote_entrada.set_cancelando_impressao";
const char16_t kSetaMotivo[] = u"zelta_pcp.pkg_lote_entrada.set_motivo_nao_impressao";
const QString kExcluiLoteEntrada = QStringLiteral(
    "delete /*PRG #8214*/ from zelta_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada");
const QString kDesfazReprocessamento =
    QStringLiteral("update /*PRG #8214*/ zelta_pcp.lote_entrada set REPROCESSAMENTO = 0, CANCELADO = 0 "
                   " where id_lote_entrada = :id_lote_entrada");
// Removes one movement at most: the box's newest one created in the half-open range from :inicio
// to :fim. When there is none, max gives null, the comparison matches nothing and no row is
// deleted.
const QString kExcluiContaCorrenteDoDia = QStringLiteral(
    "delete /*PRG #8214*/ from zelta_pcp.conta_corrente_lote "
    " where id_conta_corrente_lote = (select max(cc2.id_conta_corrente_lote) from zelta_pcp.conta_corrente_lote cc2 "
    "                                  where cc2.id_lote_entrada = :id_lote_entrada "
    "                                    and cc2.data_criacao >= :inicio and cc2.data_criacao < :fim)");

const QString kProblemasEtiqueta = QStringLiteral("Problemas ao gerar Etiqueta Testeira! ");
constexpr int kFonteProblemas = 12;

// Several statements that stand or fall together (what the ERP runs as one PL/SQL block): a
// transaction of its own, or a savepoint when the connection is already inside a transaction (which
// stays open), under the database object's exclusive use (no other thread's statement runs in between).
class Bloco {
  public:
    // Waits for exclusive use first and then opens the transaction. The mutex is recursive, so a
    // thread that already holds it, as CancelarEtiqueta does, can open a block without locking
    // itself out.
    explicit Bloco(Database& database)
        : exclusivo_(database.exclusivo()), transacao_(database.connection(), db::TransactionMode::Write) {}
    // Has to be the last step of a block: leaving the scope without it, by an exception for
    // instance, rolls the statements back.
    void confirma() { transacao_.commit(); }

  private:
    // The order of these two members counts. They are built in this order and destroyed in
    // reverse, so a rollback in the transaction's destructor still runs under the lock.
    std::unique_lock<std::recursive_mutex> exclusivo_;
    db::Transaction transacao_;
};

// A number held in a variant (db::numberFromVariant), and null when it is 0.
db::Value numeroOuNulo(const QVariant& v) {
    // The test for a number comes before the comparison, so a value that is not a number is passed
    // on as it came instead of being read as 0.
    const db::Value n = db::numberFromVariant(v);
    return n.isNumber() && n.toDouble() == 0 ? db::Value() : n;
}
db::Value numeroOuNulo(double v) {
    return v == 0 ? db::Value() : db::Value::fromNumber(v);
}
// Text as the ERP stores it: an empty text is null.
db::Value texto(const QString& v) {
    return v.isEmpty() ? db::Value() : db::Value(v);
}
// Two ways to null: a null variant, and one whose text is empty, which the QString overload
// handles.
db::Value texto(const QVariant& v) {
    return db::isNullVariant(v) ? db::Value() : texto(v.toString());
}
// The day of a date-time (truncated), null when unassigned.
db::Value dia(const QDateTime& v) {
    return v.date().isValid() ? db::Value(db::wallClock(v.date())) : db::Value();
}
// Keeps the time of day, unlike dia. A variant that is null or does not convert to a valid date is
// stored as null.
db::Value data(const QVariant& v) {
    if (db::isNullVariant(v))
        return {};
    const QDateTime dt = v.toDateTime();
    return dt.date().isValid() ? db::Value(dt) : db::Value();
}
db::Value dataHora(const QDateTime& v) {
    return v.date().isValid() ? db::Value(v) : db::Value();
}

// The automatic-production string: the pre-label reading, the pieces, the net weight in grams.
QString stringPlc(const TEtiqueta& etiqueta) {
    // The parts are separated by percent signs. A net weight of 12.345 is multiplied by 1000 and
    // ends the text as "12345g"; fifteen significant digits are enough for the grams and hide the
    // rounding noise of the binary multiplication.
    return etiqueta.PreEtiquetasLeitura + QLatin1Char('%') +
           ui::formatFloat(etiqueta.PreEtiquetaQtdePecas, u"00") + QLatin1Char('%') +
           QString::number(etiqueta.pesoLiquido * 1000, 'g', 15) + QLatin1Char('g');
}

// With no naTela given, the work runs at once on the calling thread. A naTela must finish the work
// before it returns, because idsEtiquetasInternas passes a lambda that writes to a local variable
// by reference and reads it straight afterwards.
void executaNaTela(const NaTela& naTela, const std::function<void()>& trabalho) {
    if (naTela)
        naTela(trabalho);
    else
        trabalho();
}

// Flags the previous box as reprocessed and cancelled and passes its data to the account
// procedure, both or neither. A previous box that is not found is no error: the block is confirmed
// with nothing written. The block ends before the later steps of GerarLoteEntrada, so a later
// failure is undone by CancelarEtiqueta and not by this transaction.
void reprocessaLoteAnterior(const TEtiqueta& etiqueta, Database& database) {
    Bloco bloco(database);
    db::Connection& c = database.connection();
    db::Query anterior(c, kLoteAnterior);
    anterior.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteAnteriorRep));
    anterior.open();
    if (!anterior.isEmpty()) {
        db::Query reprocessa(c, kReprocessaLoteAnterior);
        reprocessa.bind(u"id_lote_entrada", anterior.first(u"id_lote_entrada"));
        reprocessa.exec();
        // Placeholder names equal the column names of kLoteAnterior, so one loop copies the eight
        // values from the row just read. The warehouse is the result of the coalesce there: a box
        // without one uses its material's.
        db::Query inclui(c, c.dialect().procedureCall(kIncluirContaCorrente, kArgumentosContaCorrente));
        for (const char16_t* coluna :
             {u"id_lote_entrada", u"sequencial_produto", u"codigo_almoxarifado", u"numero_caixa",
              u"data_producao", u"peso", u"tipo_movimento", u"especie_movimento"})
            inclui.bind(coluna, anterior.first(coluna));
        inclui.exec();
    }
    bloco.confirma();
}

// The internal labels the screen puts into the box, asked for on the screen's thread (the screen may
// have closed meanwhile: then it gives none).
QVariantList idsEtiquetasInternas(const EtiquetasInternasTela& internas, const NaTela& naTela) {
    QVariantList ids;
    // Without the callback the list stays empty, and GerarLoteEntrada then links nothing and does
    // not call ligadas.
    if (internas.ids)
        executaNaTela(naTela, [&] { ids = internas.ids(); });
    return ids;
}

// Opens no block of its own: the caller's block makes these updates and the automatic-production
// row stand or fall together. One query is bound again for each label, and an empty list executes
// nothing.
void ligaEtiquetasInternas(const TEtiqueta& etiqueta, const QVariantList& ids, Database& database) {
    db::Query liga(database.connection(), kEtiquetaInterna);
    for (const QVariant& id : ids) {
        liga.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteEntradaGerado));
        liga.bind(u"id_etiqueta_interna", db::numberFromVariant(id));
        liga.exec();
    }
}

// Needs idLoteEntradaGerado to be set already, and relies on the caller's block for the rollback.
void insereProducaoAutomatica(const TEtiqueta& etiqueta, Database& database) {
    const double id = ProximoSequencial(kSequenciaProducaoAutomatica, database);
    db::Query q(database.connection(), kInsereProducaoAutomatica);
    q.bind(u"id_producao_automatica", db::Value::fromNumber(id));
    q.bind(u"id_linha_producao", db::Value::fromNumber(etiqueta.idLinhaProducao));
    q.bind(u"id_pre_etiqueta", db::Value::fromNumber(etiqueta.PreEtiquetaID));
    q.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteEntradaGerado));
    q.bind(u"data_producao", dataHora(etiqueta.dataProducao));
    q.bind(u"string_plc", stringPlc(etiqueta));
    q.bind(u"mensagem_erro", kMensagemProducaoAutomatica);
    q.bind(u"id_tabela_pcp", db::numberFromVariant(etiqueta.idTabelaPcp));
    q.exec();
}

} // namespace

// Inserts the box, then handles the previous box when reprocessing, then links internal labels and
// writes the automatic-production row. These steps do not share one transaction, so a failure at a
// later one is made good by CancelarEtiqueta, which deletes the box by its id. Returns false after
// such a failure; an exception thrown by the cancellation itself goes on to the caller.
bool GerarLoteEntrada(TEtiqueta& etiqueta, Database& database, const MostraMensagem& mostraMensagem,
                      const NaTela& naTela, const EtiquetasInternasTela& etiquetasInternas) {
    try {
        // Stored in the label before the insert, so that the handler below and the later steps can
        // address the box by it.
        etiqueta.idLoteEntradaGerado =
            static_cast<qlonglong>(ProximoSequencial(kSequenciaLoteEntrada, database));
        db::Query q(database.connection(), kInsereLoteEntrada);
        q.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteEntradaGerado));
        q.bind(u"numero_caixa", texto(etiqueta.numeroCaixa));
        // Stored as a day alone: a production time of 14:35 becomes midnight of the same date. The
        // automatic-production row gets the full date and time instead.
        q.bind(u"data_producao", dia(etiqueta.dataProducao));
        q.bind(u"sequencial_produto", db::Value::fromNumber(etiqueta.sequencialProduto));
        q.bind(u"peso", etiqueta.pesoLiquido);
        q.bind(u"tipo_movimento", db::Value::fromNumber(etiqueta.tipoMovimento));
        q.bind(u"especie_movimento", texto(etiqueta.especieMovimento));
        q.bind(u"id_parametro_lote", db::Value::fromNumber(etiqueta.idParametroLote));
        q.bind(u"data_validade", dia(etiqueta.dataValidade));
        q.bind(u"quantidade", etiqueta.qtdPC);
        q.bind(u"tipo_embalagem", db::numberFromVariant(etiqueta.tipoEmbalagem));
        q.bind(u"tara_total", etiqueta.tara);
        q.bind(u"reimpressao", etiqueta.reimpressao);
        q.bind(u"producao", etiqueta.producao);
        q.bind(u"reprocessamento", etiqueta.reprocessamento);
        q.bind(u"tara_embalagem", etiqueta.taraEmbalagem);
        q.bind(u"tara_caixa", etiqueta.taraCaixa);
        q.bind(u"id_tabela_pcp", db::numberFromVariant(etiqueta.idTabelaPcp));
        q.bind(u"id_idioma", db::numberFromVariant(etiqueta.idIdioma));
        q.bind(u"id_item_tabela_pcp", db::numberFromVariant(etiqueta.idItemTabelaPcp));
        q.bind(u"data_impressa", dia(etiqueta.dataImpressa));
        q.bind(u"data_abate", data(etiqueta.dataAbate));
        q.bind(u"id_lote_anterior", db::numberFromVariant(etiqueta.idLoteAnteriorRep));
        q.bind(u"data_congelamento", data(etiqueta.dataCongelamento));
        q.bind(u"sexo", texto(etiqueta.sexo));
        q.bind(u"codigo_sif", texto(etiqueta.codigoSif));
        q.bind(u"id_local_producao", db::numberFromVariant(etiqueta.idLocalProducao));
        q.bind(u"id_linha_producao", db::Value::fromNumber(etiqueta.idLinhaProducao));
        q.bind(u"id_ordem_venda", db::numberFromVariant(etiqueta.idOrdemVenda));
        q.bind(u"sequencial_pedido", db::numberFromVariant(etiqueta.sequencialPedido));
        q.bind(u"id_pallet", db::numberFromVariant(etiqueta.idPallet));
        q.bind(u"nome_terminal", texto(etiqueta.nomeTerminal));
        // From here on some numbers turn 0 into null and others do not: an id_processo of 0 is
        // stored as null, while a qtde_vara of 0 stays 0. Choose the bind for a new column with
        // this difference in mind.
        q.bind(u"peso_padrao_real", numeroOuNulo(etiqueta.pesoPadraoReal));
        q.bind(u"id_processo", numeroOuNulo(etiqueta.idProcesso));
        q.bind(u"agruparprocesso", texto(etiqueta.agruparProcesso));
        q.bind(u"utiliza_processo_producao", etiqueta.utilizaProcessoProducao ? 1 : 0);
        q.bind(u"qtde_vara", etiqueta.qtdeVara);
        q.bind(u"id_recipiente_industrial", numeroOuNulo(etiqueta.idRecipienteIndustrial));
        q.bind(u"tara_total_vara", etiqueta.taraTotalVara);
        q.bind(u"peso_recipiente", etiqueta.pesoRecipiente);
        q.bind(u"id_recepcao_origem", numeroOuNulo(etiqueta.idRecepcaoOrigem));
        q.bind(u"id_rastreio_origem", numeroOuNulo(etiqueta.idRastreioOrigem));
        q.exec();

        // Comes after the insert, so the previous box is flagged once its replacement exists.
        if (etiqueta.reprocessamento == 1)
            reprocessaLoteAnterior(etiqueta, database);
        // The internal labels go into the box in one block with the box's automatic-production row:
        // when that row fails, the box is cancelled and no internal label is left pointing at it. The
        // labels are asked for on the screen before the block (no hand-over while it is open) and the
        // screen reopens them after it.
        const QVariantList internas = idsEtiquetasInternas(etiquetasInternas, naTela);
        // Without internal labels and without automatic production no transaction is opened at
        // all.
        if (!internas.isEmpty() || etiqueta.geraProducaoAutomatica) {
            Bloco bloco(database);
            ligaEtiquetasInternas(etiqueta, internas, database);
            if (etiqueta.geraProducaoAutomatica)
                insereProducaoAutomatica(etiqueta, database);
            bloco.confirma();
        }
        // Called after the commit and outside the block's lock, so the screen reads the links as
        // stored and can use the database from its own thread.
        if (!internas.isEmpty() && etiquetasInternas.ligadas)
            executaNaTela(naTela, etiquetasInternas.ligadas);
        return true;
    } catch (const std::exception& e) {
        // The same text serves the operator and, behind the prefix for this step, the cancellation
        // reason. It is shown first, so the operator has seen it even when the cancellation fails
        // in turn.
        const QString mensagem = kProblemasEtiqueta + QLatin1Char('\r') + db::errorText(e);
        if (mostraMensagem)
            mostraMensagem(mensagem, kFonteProblemas, true);
        CancelarEtiqueta(etiqueta, QLatin1String(kMotivoLoteEntrada) + mensagem, database);
        return false;
    }
}

// Works the list as a queue: each lot has a block of its own and leaves the list once stored.
// Links committed before a failure are therefore not rolled back with the failing one. Does
// nothing and returns true unless atualizaLoteAbate is 1 and the label was validated.
bool AtualizarLoteAbate(TEtiqueta& etiqueta, bool validouEtq, Database& database,
                        const MostraMensagem& mostraMensagem) {
    if (etiqueta.atualizaLoteAbate != 1 || !validouEtq)
        return true;
    try {
        while (!etiqueta.listaLoteAbate.empty()) {
            const TLoteAbate lote = etiqueta.listaLoteAbate.front();
            Bloco bloco(database);
            db::Query soma(database.connection(), kSomaLoteAbate);
            soma.bind(u"quantidade_peca", db::numberFromVariant(lote.quantidadePeca));
            soma.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteEntradaGerado));
            soma.bind(u"id_lote_abate", db::numberFromVariant(lote.idLoteAbate));
            // Update first, insert when no row was changed. If a new box lists one lot twice, with
            // 4 and then 6 pieces, the first pass inserts 4 and the second raises it to 10,
            // leaving a single row.
            if (soma.exec() == 0) {
                const double id = ProximoSequencial(kSequenciaLoteEntradaLoteAbate, database);
                db::Query insere(database.connection(), kInsereLoteAbate);
                insere.bind(u"id_lote_entrada_lote_abate", db::Value::fromNumber(id));
                insere.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteEntradaGerado));
                insere.bind(u"id_lote_abate", db::numberFromVariant(lote.idLoteAbate));
                insere.bind(u"quantidade_peca", db::numberFromVariant(lote.quantidadePeca));
                insere.exec();
            }
            bloco.confirma();
            // Removed only after the commit, so an entry still in the list has not been counted
            // and a stored one cannot be added a second time.
            etiqueta.listaLoteAbate.erase(etiqueta.listaLoteAbate.begin());
        }
        return true;
    } catch (const std::exception& e) {
        const QString mensagem = kProblemasEtiqueta + QLatin1Char('\r') + db::errorText(e);
        if (mostraMensagem)
            mostraMensagem(mensagem, kFonteProblemas, true);
        // Drops the failing lot and those after it, so that a further call with this label does
        // not add pieces to a cancelled box.
        etiqueta.listaLoteAbate.clear();
        CancelarEtiqueta(etiqueta, QLatin1String(kMotivoLoteAbate) + mensagem, database);
        return false;
    }
}

// Puts the box into a free slot of a shelf of its kind. Kinds other than "P" and "A" need no slot
// and give true, and so does a search that finds none. On failure the label is cancelled and the
// result is false; no message is shown here, as there is no callback for it.
bool AtualizarPrateleira(TEtiqueta& etiqueta, Database& database) {
    QString filtro;
    if (etiqueta.tipoPrateleira == QLatin1String("P"))
        filtro = kFiltroPrateleiraProduto;
    else if (etiqueta.tipoPrateleira == QLatin1String("A"))
        filtro = kFiltroPrateleiraAvulsa;
    else
        return true;
    const bool produto = etiqueta.tipoPrateleira == QLatin1String("P");
    try {
        Bloco bloco(database);
        db::Connection& c = database.connection();
        // A count without grouping returns exactly one row, so the result can be read without an
        // isEmpty test.
        db::Query cheia(c, kPrateleiraCheia.arg(filtro));
        if (produto)
            cheia.bind(u"sequencial_produto", db::Value::fromNumber(etiqueta.sequencialProduto));
        cheia.open();
        // The choice depends on the count of full shelves. With none full and position 7 the
        // highest taken on any shelf of the kind, a free slot at position 8 is sought; on empty
        // shelves it is position 1. The second text has %1 twice and arg replaces both, so the
        // inner maximum covers the same shelves as the outer search.
        db::Query alvo(c, (cheia.first(u"cheias").toInt() > 0 ? kAlvoComCheia : kAlvoSemCheia).arg(filtro));
        if (produto)
            alvo.bind(u"sequencial_produto", db::Value::fromNumber(etiqueta.sequencialProduto));
        alvo.open();
        if (!alvo.isEmpty()) {
            db::Query ocupa(c, kOcupaPrateleira);
            ocupa.bind(u"numero_caixa", etiqueta.numeroCaixa);
            // Several shelves may offer a slot; the first row is the one the query's order by
            // corridor and shelf number puts in front.
            ocupa.bind(u"id_item_prateleira", alvo.first(u"id_item_prateleira"));
            ocupa.exec();
        }
        bloco.confirma();
        return true;
    } catch (const std::exception& e) {
        CancelarEtiqueta(etiqueta, QLatin1String(kMotivoPrateleira) + db::errorText(e), database);
        return false;
    }
}

// Sets the flag and adds the history row as two separate statements, without a block of its own;
// an exception from the second does not undo the first here.
void MarcarSegundaViaAntesImpressao(const TEtiqueta& etiqueta, Database& database) {
    db::Query marca(database.connection(), kMarcaSegundaVia);
    marca.bind(u"segunda_via", 1);
    marca.bind(u"numero_caixa", etiqueta.numeroCaixa);
    marca.exec();
    db::Query insere(database.connection(), kInsereSegundaVia);
    // Uses idLoteEntrada, the box being reprinted, and not idLoteEntradaGerado, which belongs to a
    // box created by GerarLoteEntrada.
    insere.bind(u"id_lote_entrada", db::numberFromVariant(etiqueta.idLoteEntrada));
    insere.bind(u"id_motivo_segunda_via", db::numberFromVariant(etiqueta.idMotivoSegundaVia));
    insere.bind(u"estacao", texto(etiqueta.nomeTerminal));
    insere.exec();
}

void DesmarcarSegundaViaAposFalha(const TEtiqueta& etiqueta, Database& database) {
    db::Query marca(database.connection(), kMarcaSegundaVia);
    marca.bind(u"segunda_via", 0);
    marca.bind(u"numero_caixa", etiqueta.numeroCaixa);
    marca.exec();
}

// Acts only when the label asks for this mark and carries a badge that is not blank. A badge of
// spaces would otherwise select records by those spaces.
void MarcarRegistroAbate(const TEtiqueta& etiqueta, Database& database) {
    if (!etiqueta.setaImpressaoClassificacaoFinalRastreabilidade || etiqueta.cracha.trimmed().isEmpty())
        return;
    const QDate dataAbate = etiqueta.dataAbate.toDate();
    const auto marca = [&](const QString& sql) {
        db::Query q(database.connection(), sql);
        q.bind(u"CRACHA", etiqueta.cracha);
        // For a slaughter day of 10 May the bounds are 10 May 00:00 and 11 May 00:00, so a record
        // at 23:59 counts and one at the next midnight does not. An invalid date binds null to
        // both, and a comparison with null matches no row.
        q.bind(u"inicio", dataAbate.isValid() ? db::Value(db::wallClock(dataAbate)) : db::Value());
        q.bind(u"fim", dataAbate.isValid() ? db::Value(db::wallClock(dataAbate.addDays(1))) : db::Value());
        q.bind(u"CODIGO_EMPRESA", db::numberFromVariant(etiqueta.codigoEmpresa));
        return q.exec();
    };
    // The reprint mark touches records already printed. When it changes at least one the work is
    // done; when it changes none, the label counts as a first print and falls through to the
    // statement below.
    if (etiqueta.seta2ViaImpressa && marca(kRegistroAbateReimpresso) > 0)
        return;
    marca(kRegistroAbateImpresso);
}

// Undoes what the label's flags say was done, in up to three separate parts: shelf slot, box row,
// previous box. Nothing is caught for good, so an exception in one part reaches the caller and the
// parts after it do not run.
void CancelarEtiqueta(const TEtiqueta& etiqueta, const QString& motivo, Database& database) {
    const bool reprocessamento = etiqueta.reprocessamento == 1;
    if (!etiqueta.atualizaPrateleira && !etiqueta.geraLoteEntrada && !reprocessamento)
        return;
    db::Connection& c = database.connection();
    const db::Value idGerado = db::numberFromVariant(etiqueta.idLoteEntradaGerado);

    // Freed before the box is deleted, so that no slot is left holding the id of a row that is
    // gone.
    if (etiqueta.atualizaPrateleira) {
        db::Query libera(c, kLiberaPrateleira);
        libera.bind(u"id_lote_entrada", idGerado);
        libera.exec();
    }

    if (etiqueta.geraLoteEntrada) {
        // Held until the variable is back to 0, also after a failure.
        const auto exclusivo = database.exclusivo();
        // Prepared outside the try because the handler needs it too: a PL/SQL package variable
        // belongs to the session, and a rollback does not restore it.
        db::Query cancelando(c, c.dialect().procedureCall(kSetaCancelando, u":valor"));
        try {
            Bloco bloco(database);
            cancelando.bind(u"valor", 1);
            cancelando.exec();
            // The reason is handed over while the flag is 1 and ahead of the delete, so both are
            // in place when the row goes.
            db::Query seta(c, c.dialect().procedureCall(kSetaMotivo, u":motivo"));
            seta.bind(u"motivo", motivo);
            seta.exec();
            db::Query exclui(c, kExcluiLoteEntrada);
            exclui.bind(u"id_lote_entrada", idGerado);
            exclui.exec();
            // Put back before the commit, so a failure of this call still rolls the delete back
            // and enters the handler.
            cancelando.bind(u"valor", 0);
            cancelando.exec();
            bloco.confirma();
        } catch (...) {
            // The block has been rolled back; the variable goes back to 0 on every backend.
            try {
                cancelando.bind(u"valor", 0);
                cancelando.exec();
            } catch (const std::exception&) {
                // The failure reported is the one of the block.
            }
            throw;
        }
    }

    if (reprocessamento) {
        Bloco bloco(database);
        // The previous box, not the one just generated: its flags return to 0 and its newest
        // movement of the day is removed, in one block.
        const db::Value anterior = db::numberFromVariant(etiqueta.idLoteAnteriorRep);
        db::Query desfaz(c, kDesfazReprocessamento);
        desfaz.bind(u"id_lote_entrada", anterior);
        desfaz.exec();
        // The day is taken through the database and not from the workstation's clock. A
        // cancellation after midnight looks at the new day, so a movement made the evening before
        // is left in place.
        const QDate hoje = DataHoraServidor(database).date();
        db::Query exclui(c, kExcluiContaCorrenteDoDia);
        exclui.bind(u"id_lote_entrada", anterior);
        exclui.bind(u"inicio", db::wallClock(hoje));
        exclui.bind(u"fim", db::wallClock(hoje.addDays(1)));
        exclui.exec();
        bloco.confirma();
    }
}
