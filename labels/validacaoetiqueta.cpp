/*
 * Decides whether a label may be issued. ValidarEtiqueta takes the record through numbered checks,
 * most of which run only while no earlier one has failed, and reports a failure both through the
 * message callback and in its result. quantidadePecaRestante and BuscarRastreioOrigem compute the
 * balances that two of these checks compare with, and the SQL constants at the top serve the
 * individual checks. How a database error counts differs from check to check: some refuse the
 * label, others let it pass. The record itself is not changed, but the check for generic orders
 * can close the order item in the database.
 */
#include "labels/validacaoetiqueta.h"

#include "core/arredondamento.h"
#include "core/displayformat.h"
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <cmath>
#include <exception>

namespace {

// Traceability pieces: the order item and its product, then each part of the balance.
const QString kItemRastreabilidade = QStringLiteral(
    "select /*PRG #8214*/ i.id_item_tabela_pcp, i.id_tabela_pcp, i.fator_rastreabilidade_desossa, "
    "       p.sequencial_produto, p.id_grupo, t.codigo_empresa, t.data_programacao "
    "  from zelta_pcp.item_tabela_pcp i "
    "  join zelta_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp "
    "  join zelta_ven.produto p on p.codigo_produto = :codigo_produto "
    " where i.id_item_tabela_pcp = :id_item_tabela_pcp");
// Pieces boxed for the product itself.
const QString kPecasProprias =
    QStringLiteral("select /*PRG #8214*/ coalesce(sum(l.quantidade), 0) quantidade "
                   "  from zelta_pcp.lote_entrada l "
                   " where l.id_tabela_pcp = :id_tabela_pcp and l.sequencial_produto = :sequencial_produto");
// Pieces boxed for the other products of the group, each divided by its own item's factor (1 when
// null, the plain quantity when 0).
const QString kPecasGrupo = QStringLiteral(
    "select /*PRG #8214*/ coalesce(sum(case when coalesce(i2.fator_rastreabilidade_desossa, 1) = 0 "
    "                                        then l.quantidade "
    "                                        else l.quantidade * 1.0 / coalesce(i2.fator_rastreabilidade_desossa, 1) "
    "                                   end), 0) quantidade "
    "  from zelta_pcp.lote_entrada l "
    "  join zelta_ven.produto p2 on p2.sequencial_produto = l.sequencial_produto "
    "  join zelta_pcp.item_tabela_pcp i2 on i2.id_item_tabela_pcp = l.id_item_tabela_pcp "
    "                                   and i2.sequencial_produto = l.sequencial_produto "
    " where l.id_tabela_pcp = :id_tabela_pcp and p2.id_grupo = :id_grupo "
    "   and l.sequencial_produto <> :sequencial_produto");
// The largest per-product total of the groups of the product's composition family.
const QString kPecasFamiliaComposicao =
    QStringLiteral("select /*PRG #8214*/ coalesce(max(t.total), 0) quantidade "
                   "  from (select sum(l.quantidade) total "
                   "          from zelta_pcp.lote_entrada l "
                   "          join zelta_ven.produto p3 on p3.sequencial_produto = l.sequencial_produto "
                   "          join zelta_pcp.familia_composicao_produto fc on fc.id_grupo = p3.id_grupo "
                   "         where fc.sequencial_produto = :sequencial_produto "
                   "           and l.id_tabela_pcp = :id_tabela_pcp "
                   "         group by l.sequencial_produto) t");
// Pieces of the products whose composition family holds the product's group.
const QString kPecasMembrosComposicao = QStringLiteral(
    "select /*PRG #8214*/ coalesce(sum(l.quantidade), 0) quantidade "
    "  from zelta_pcp.lote_entrada l "
    "  join zelta_pcp.familia_composicao_produto fc on fc.sequencial_produto = l.sequencial_produto "
    " where fc.id_grupo = :id_grupo and l.id_tabela_pcp = :id_tabela_pcp");
// Heads entered through deboning weighings of the order's production orders on deboning lines.
const QString kCabecasDesossa =
    QStringLiteral("select /*PRG #8214*/ count(*) cabecas "
                   "  from zelta_pec.pesagem_desossa d "
                   "  join zelta_pcp.ordem_producao o on o.id_ordem_producao = d.id_ordem_producao "
                   "  join zelta_pcp.linha_producao lp on lp.id_linha_producao = o.id_linha_producao "
                   " where o.id_tabela_pcp = :id_tabela_pcp and lp.tipo_processo = 'D'");
// Heads entered through carcass weighings of the programming day's slaughter lots of the company on
// slaughter lines, by the item's destination: its sales order's (traceability model and the
// carcass's classification result), or its own for items without sales order (home market).
const QString kCabecasAbate = QStringLiteral(
    "select /*PRG #8214*/ count(*) cabecas "
    "  from zelta_pec.carcaca_pesagem cp "
    "  join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate "
    "  join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado "
    "  join zelta_pcp.linha_producao lp on lp.id_linha_producao = oc.id_linha_producao "
    "  join zelta_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = :id_item_tabela_pcp "
    "  left join zelta_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda "
    "  left join zelta_pec.destino_abate dv on dv.id_destino_abate = ov.id_destino_abate "
    "  left join zelta_pec.destino_abate di on di.id_destino_abate = i.id_destino_abate "
    " where la.data >= :inicio and la.data < :fim "
    "   and oc.codigo_empresa = :codigo_empresa "
    "   and lp.tipo_processo = 'M' "
    "   and ((i.id_ordem_venda is not null "
    "         and ((dv.modelo_rastreabilidade = 'N' and cp.resultado_classificacao in ('EX', 'NR')) "
    "              or (dv.modelo_rastreabilidade in ('S', 'B') and cp.resultado_classificacao = 'EX'))) "
    "        or (i.id_ordem_venda is null and di.mercado_interno = 1 and di.tipo_destino = 'D'))");

// The join on the product code means that an order item holding another product gives no row, and
// the state check then has nothing to object to.
const QString kSituacaoItem = QStringLiteral(
    "select /*PRG #8214*/ i.situacao, i.quantidade_produzida "
    "  from zelta_pcp.item_tabela_pcp i "
    "  join zelta_ven.produto p on p.sequencial_produto = i.sequencial_produto "
    " where i.id_item_tabela_pcp = :id_item_tabela_pcp and p.codigo_produto = :codigo_produto");
// Adds up the boxes already entered for one order item. The planned quantity includes the
// tolerance in percent: 1000 with a tolerance of 5 gives 1050, and a null tolerance adds nothing.
// The inner join on the boxes yields no row while none exists, so the first box of an item is not
// measured against the plan.
const QString kOrdemGenerica = QStringLiteral(
    "select /*PRG #8214*/ COUNT(1) quantidade, SUM(l.peso) peso, i.situacao, "
    "       i.quantidade_produzir + ((i.quantidade_produzir * coalesce(i.tolerancia, 0)) / 100.0) quantidade_produzir "
    "  from zelta_pcp.item_tabela_pcp i "
    "  join zelta_ven.produto p on p.sequencial_produto = i.sequencial_produto "
    "  join zelta_pcp.lote_entrada l on l.id_item_tabela_pcp = i.id_item_tabela_pcp "
    "                               and l.id_tabela_pcp = i.id_tabela_pcp "
    "                               and l.sequencial_produto = i.sequencial_produto "
    " where i.id_tabela_pcp = :id_tabela_pcp and p.codigo_produto = :codigo_produto "
    "   and i.id_item_tabela_pcp = :id_item_tabela_pcp "
    " group by i.situacao, i.quantidade_produzir, i.tolerancia");
// Sets the state that the item check refuses as already concluded, so after this update later
// labels for the item are stopped there.
const QString kConcluiItem =
    QStringLiteral("update /*PRG #8214*/ zelta_pcp.item_tabela_pcp set situacao = 'C' "
                   " where id_item_tabela_pcp = :id_item_tabela_pcp "
                   "   and sequencial_produto = :sequencial_produto");
// A missing row and a null description mean the same to the check: the product has no text in that
// language.
const QString kIdiomaProduto =
    QStringLiteral("SELECT /*PRG #8214*/ DESCRICAO FROM ZELTA_VEN.PRODUTO_PCP "
                   " WHERE SEQUENCIAL_PRODUTO = :sequencial_produto AND ID_IDIOMA = :id_idioma");
// The parameter belongs to a company, which is reached from the product through its warehouse. If
// one of these links is missing there is no row, and the production date is not checked.
const QString kDiasFuturosEstoque =
    QStringLiteral("select /*PRG #8214*/ coalesce(m.dias_futuros_estoque, 0) dias_futuros_estoque "
                   "  from zelta_ven.produto p "
                   "  join zelta_mat.almoxarifado a on a.codigo_almoxarifado = p.codigo_almoxarifado "
                   "  join zelta_mat.parametro_materiais m on m.codigo_empresa = a.codigo_empresa "
                   " where p.codigo_produto = :codigo_produto");
// The state is computed by a database function, not read from a column. It is cut to 30 characters
// and then compared as a whole with the expected text.
const QString kSituacaoTabelaPcp = QStringLiteral(
    "select /*PRG #8214*/ substr({fn:zelta_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp}(:id_tabela_pcp), 1, "
    "30) situacao {dual}");
// Counts the complete chains from the product through its group and family to a raw material and
// on to a product that carries this material. One broken link makes the count 0, which the check
// takes as no yield parameter.
const QString kParametroRendimento =
    QStringLiteral("select /*PRG #8214*/ count(*) produtos "
                   "  from zelta_ven.produto p "
                   "  join zelta_pcp.grupo g on g.id_grupo = p.id_grupo "
                   "  join zelta_pcp.familia_materia_prima fm on fm.id_familia = g.id_familia "
                   "  join zelta_mat.material m on m.codigo_material = fm.codigo_material "
                   "  join zelta_ven.produto p2 on p2.codigo_material = m.codigo_material "
                   " where p.sequencial_produto = :sequencial_produto");
// Splits the boxes that point to one received item into two sums. Boxes with a reception item
// count as received; boxes without one count as produced if they have an order and do not come
// from a return lot; the rest count in neither. An item without boxes, or one flagged to be
// ignored, gives no row.
const QString kRastreioOrigem = QStringLiteral(
    "select /*PRG #8214*/ i.id_recepcao_item_rastreado, r.id_recepcao_produto, r.data_recepcao, "
    "       pr.codigo_unidade_medida, "
    "       coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso else 0 end), 0) "
    "         peso_recepcionado, "
    "       coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null "
    "                          and l.id_item_lote_devolucao is null then l.peso else 0 end), 0) peso_produzido "
    "  from zelta_pcp.recepcao_item_rastreado i "
    "  join zelta_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto "
    "  join zelta_ven.produto pr on pr.sequencial_produto = i.sequencial_produto "
    "  join zelta_pcp.lote_entrada l on l.id_rastreio_origem = i.id_recepcao_item_rastreado "
    " where i.id_recepcao_item_rastreado = :id_rastreio_origem "
    "   and coalesce(i.ignorar_recepcao, 0) = 0 "
    " group by i.id_recepcao_item_rastreado, r.id_recepcao_produto, r.data_recepcao, pr.codigo_unidade_medida");
// Raw-material return: per production order of the OP, the deboning weight of the product's return
// piece types minus the returns already entered; the largest balance first.
const QString kSaldoRetorno = QStringLiteral(
    "select /*PRG #8214*/ o.id_ordem_producao, "
    "       (select coalesce(sum(d.peso), 0) "
    "          from zelta_pec.pesagem_desossa d "
    "          join zelta_ven.produto pd on pd.sequencial_produto = d.sequencial_produto "
    "         where d.id_ordem_producao = o.id_ordem_producao "
    "           and pd.tipo_peca in (select r.tipo_peca "
    "                                  from zelta_pcp.parametros_produto_retorno r "
    "                                  join zelta_pcp.parametros pa on pa.codigo_empresa = r.codigo_empresa "
    "                                 where pa.codigo_empresa = t.codigo_empresa "
    "                                   and r.sequencial_produto = :sequencial_produto)) "
    "     - (select coalesce(sum(e.peso), 0) "
    "          from zelta_pec.entrada_desossa_retorno e "
    "         where e.id_ordem_producao = o.id_ordem_producao) saldo "
    "  from zelta_pcp.ordem_producao o "
    "  join zelta_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp "
    " where o.id_tabela_pcp = :id_tabela_pcp "
    " order by saldo desc");

// Compared exactly, including letter case, with the state text of the order.
const QString kIniciada = QStringLiteral("Iniciada");
// Shared by the yield check and the raw-material return check.
const QString kOrdemNaoIniciada = QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");

// A number as plain text: no thousands separators, "." decimals, no trailing zeros.
QString numero(double valor) {
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3, and 12.50
    // as 12.5.
    return QString::number(valor, 'g', 15);
}
QString numero(const QVariant& valor) {
    if (db::isNullVariant(valor))
        return {};
    bool ok = false;
    const double d = valor.toDouble(&ok);
    // Floating-point values take the route above to get its rounding. Integers and texts keep
    // their own form, and null becomes an empty text instead of a zero.
    if (ok && (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float))
        return numero(d);
    return valor.toString();
}

// The zero date of an unassigned date-time field.
QDateTime dataOuZero(const QDateTime& data) {
    // The substitute lies far in the past, which settles the date checks for a field that was
    // never set: as a production date it passes the stock horizon, as an expiry date it is
    // refused.
    return data.date().isValid() ? db::wallClock(data) : db::wallClock(QDate(1899, 12, 30));
}

double somaDe(Database& database, const QString& sql,
              const std::initializer_list<std::pair<QStringView, db::Value>>& binds, QStringView coluna) {
    // Runs a query that yields a single figure and reads it from the first row, with 0 when there
    // is none. Errors are not caught here, so the caller decides what a failed sum means.
    db::Query q(database.connection(), sql);
    for (const auto& [nome, v] : binds)
        q.bind(nome, v);
    q.open();
    return q.isEmpty() ? 0.0 : q.first(coluna).toDouble();
}

// State text of the production order, or empty when it cannot be read.
std::optional<QString> situacaoOrdem(const TEtiqueta& etiqueta, Database& database) {
    try {
        db::Query q(database.connection(), kSituacaoTabelaPcp);
        q.bind(u"id_tabela_pcp", db::numberFromVariant(etiqueta.idTabelaPcp));
        q.open();
        // An empty text and no value are different answers. Without a row the text is empty, which
        // differs from the started state and so refuses the label.
        return q.isEmpty() ? QString() : q.first(u"situacao").toString();
    } catch (const std::exception&) {
        // No value stands for a failed query. Both callers test for a value first, so a state that
        // could not be read does not stop the label.
        return std::nullopt;
    }
}

bool buscaNula(const QString& tabela, const QString& campo, const QString& chave, const db::Value& valorChave,
               Database& database) {
    try {
        // Used as an existence test: the callers look up a key column by its own value, so a
        // non-null answer means that the row is there.
        return BuscaCampo(tabela, campo, chave, {}, valorChave, database).isNull();
    } catch (const std::exception&) {
        // A failed lookup counts as not found, so the label is refused with the message for a
        // missing order or lot, not with the database error.
        return true;
    }
}

} // namespace

// Computes how many pieces of a product may still be boxed for an order: the heads that entered
// production times the pieces per head, less what was boxed already. The result can be negative
// when more was boxed than the heads allow. The query takes the product from the code and the
// factor from the order item without tying them together, so pass a pair that belongs together.
// Query errors reach the caller.
std::optional<double> quantidadePecaRestante(const QString& codigoProduto, const QVariant& idItemTabelaPcp,
                                             Database& database) {
    db::Query item(database.connection(), kItemRastreabilidade);
    item.bind(u"codigo_produto", codigoProduto);
    item.bind(u"id_item_tabela_pcp", db::numberFromVariant(idItemTabelaPcp));
    item.open();
    if (item.isEmpty())
        return std::nullopt;
    const db::Value idItem = item.first(u"id_item_tabela_pcp");
    const db::Value ordem = item.first(u"id_tabela_pcp");
    const db::Value produto = item.first(u"sequencial_produto");
    const db::Value grupo = item.first(u"id_grupo");
    const db::Value fatorLido = item.first(u"fator_rastreabilidade_desossa");
    // A null factor counts as one piece per head. A factor of 0 is kept as it is, and then the
    // heads contribute nothing.
    const double fator = fatorLido.isNull() ? 1.0 : fatorLido.toDouble();
    const QDate programacao = item.first(u"data_programacao").toDateTime().date();

    const double proprias =
        somaDe(database, kPecasProprias, {{u"id_tabela_pcp", ordem}, {u"sequencial_produto", produto}},
               u"quantidade");
    const double grupoBruto = somaDe(
        database, kPecasGrupo,
        {{u"id_tabela_pcp", ordem}, {u"id_grupo", grupo}, {u"sequencial_produto", produto}}, u"quantidade");
    // The query has divided the other products' pieces by their own factors, which turns them into
    // heads; multiplying by this product's factor turns them into its pieces. For example, 20
    // pieces of a product with factor 4 are 5 heads, which use up 10 pieces of a product with
    // factor 2. This share is rounded on its own before it enters the balance.
    const double doGrupo = arredondaMeioAfastadoEm15Digitos(fator * grupoBruto, 2);
    // Two directions of the composition table are added: the largest product total among the
    // groups listed for this product, and the pieces of the products that list this product's
    // group.
    const double composicao =
        somaDe(database, kPecasFamiliaComposicao,
               {{u"sequencial_produto", produto}, {u"id_tabela_pcp", ordem}}, u"quantidade") +
        somaDe(database, kPecasMembrosComposicao, {{u"id_grupo", grupo}, {u"id_tabela_pcp", ordem}},
               u"quantidade");
    // Heads come from two sources, deboning weighings and carcass weighings. The carcass query
    // takes the programming day as a half-open range, from its midnight up to but not including
    // the next, so a weighing lot belongs to one day only.
    const double cabecas = somaDe(database, kCabecasDesossa, {{u"id_tabela_pcp", ordem}}, u"cabecas") +
                           somaDe(database, kCabecasAbate,
                                  {{u"id_item_tabela_pcp", idItem},
                                   {u"inicio", db::wallClock(programacao)},
                                   {u"fim", db::wallClock(programacao.addDays(1))},
                                   {u"codigo_empresa", item.first(u"codigo_empresa")}},
                                  u"cabecas");
    // With factor 2, 50 heads, 30 own pieces, a group share of 40 and 10 composition pieces, the
    // result is 2 * 50 - (30 + 40 + 10) = 20 pieces left.
    return arredondaMeioAfastadoEm15Digitos(fator * cabecas - (proprias + doGrupo + composicao), 2);
}

TRastreioOrigem BuscarRastreioOrigem(const QVariant& idRastreioOrigem, Database& database) {
    TRastreioOrigem r;
    db::Query q(database.connection(), kRastreioOrigem);
    q.bind(u"id_rastreio_origem", db::numberFromVariant(idRastreioOrigem));
    q.open();
    // No row leaves the structure with its defaults and is not an error; the caller cannot tell
    // from an exception that the item was unknown.
    if (q.isEmpty())
        return r;
    r.idOrdemRecebimento = q.first(u"id_recepcao_produto").toDouble();
    r.dataRecebimento = q.first(u"data_recepcao").toDateTime();
    r.idRastreioOrigem = q.first(u"id_recepcao_item_rastreado").toDouble();
    r.pesoRecepcionado = q.first(u"peso_recepcionado").toDouble();
    r.pesoProduzido = q.first(u"peso_produzido").toDouble();
    // What may still be produced from the received item: 500 received and 480 produced leave 20.
    // It goes below zero when more was produced than received.
    r.saldoProduzir = r.pesoRecepcionado - r.pesoProduzido;
    r.unidadeMedida = q.first(u"codigo_unidade_medida").toString();
    return r;
}

// Runs the checks in a fixed order. Since nearly all of them require r.validouEtq to be still
// true, the operator normally sees one message, that of the first failure, and the later queries
// are skipped. A new check should keep this guard and call falha outside its own try block, as the
// callback may wait for the operator and may throw.
ResultadoValidacao ValidarEtiqueta(const TEtiqueta& etiqueta, Database& database,
                                   const MostraMensagem& mostraMensagem) {
    ResultadoValidacao r;
    // Records the failure and shows it at once when a callback was given. A second call overwrites
    // the first text, so the result holds the last message shown.
    const auto falha = [&](const QString& texto, int fonte) {
        r.validouEtq = false;
        r.mensagemSincronizada = texto;
        r.tamanhoFonteMsg = fonte;
        r.disparaSomErro = true;
        if (mostraMensagem)
            mostraMensagem(texto, fonte, true);
    };
    const QString cr = QStringLiteral("\r");
    // Read once, so that the stock horizon and the expiry check work with the same moment even
    // around midnight.
    const QDateTime agora = DataHoraServidor(database);
    const QString& origem = etiqueta.origemProcessoLinha;
    const QString& operacao = etiqueta.operacaoProcessoTela;

    // 1. Pieces against the traceable raw material that entered the order.
    if (etiqueta.validaPcPrdRastreabilidade) {
        try {
            // An order item that is not found counts as nothing remaining, so a label with one
            // piece or more is refused.
            const double restante =
                quantidadePecaRestante(etiqueta.codigoProduto, etiqueta.idItemTabelaPcp, database)
                    .value_or(0.0);
            const auto mensagem = [&](int informada) {
                return QStringLiteral("Rastreabilidade Ativada para esta OP!") + cr + cr +
                       QStringLiteral("Quantidade de Peças informada (") + QString::number(informada) +
                       QStringLiteral(") ultrapassou a quantidade restante possível(") + numero(restante) +
                       QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!");
            };
            // A raw-material return is measured first by its number of labels and then, like the
            // others, by its pieces. Reaching the balance exactly is allowed: with 20 remaining,
            // 20 pieces pass, while 24 are refused with both numbers in the message.
            if (etiqueta.etiquetaRetornoMateriaPrima && restante < etiqueta.qtdEtiquetas)
                falha(mensagem(etiqueta.qtdEtiquetas), 18);
            else if (restante < etiqueta.qtdPC)
                falha(mensagem(etiqueta.qtdPC), 18);
        } catch (const std::exception&) {
            // When the balance cannot be computed the label is refused as well, but no message is
            // shown.
            r.validouEtq = false;
        }
    }

    // 2. Factory code of lines of origin "T", which skip the order checks.
    if (r.validouEtq && origem == QLatin1String("T")) {
        // The factory code is demanded only if the line prints it in the bar code. The message
        // names the line so that the operator knows which registration to complete.
        if (etiqueta.imprimeCodigoFabricaCodBar && etiqueta.codigoFabricaCodBar.isEmpty())
            falha(QStringLiteral(
                      "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                      "Linha código => ") +
                      numero(etiqueta.idLinhaProducao),
                  20);
    }

    // 3 to 13: order, lot, product, pieces, tare, weight, order item.
    if (origem != QLatin1String("T") && operacao != QLatin1String("RE") && operacao != QLatin1String("RP")) {
        // From here to the weight range, the checks are skipped for origin "T" and for the
        // operations "RE" and "RP". The date, received-item and raw-material return checks further
        // down do not depend on this condition as a whole and still apply to them.
        if (r.validouEtq &&
            buscaNula(QStringLiteral("ZELTA_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
                      QStringLiteral("ID_TABELA_PCP"), db::numberFromVariant(etiqueta.idTabelaPcp), database))
            falha(QStringLiteral("Ordem de Produção não informada!") + cr +
                      QStringLiteral("É necessário Informar!"),
                  24);
        // The lot must exist in the lot table; a number merely filled in on the record is not
        // enough.
        if (r.validouEtq &&
            buscaNula(QStringLiteral("ZELTA_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
                      QStringLiteral("Numero_Lote"), db::Value::fromNumber(etiqueta.numeroLote), database))
            falha(QStringLiteral("Informe o Lote!"), 35);
        if (r.validouEtq && etiqueta.codigoProduto.trimmed().isEmpty())
            falha(QStringLiteral("Informe o Produto!"), 35);
        if (r.validouEtq && etiqueta.qtdPC == 0)
            falha(QStringLiteral("Informe a Quantidade de Peças!"), 35);
        // A tare of 0 is accepted, and records that do not ask for this check may carry any value.
        if (r.validouEtq && etiqueta.validaTara && etiqueta.tara < 0)
            falha(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
        if (r.validouEtq && etiqueta.validaPeso && etiqueta.pesoLiquido == 0)
            falha(QStringLiteral("Peso inválido!") + cr + QStringLiteral("Peso 0(zerado)!"), 30);
        // Both piece limits are inclusive: with a minimum of 10 and a maximum of 12, the counts
        // 10, 11 and 12 pass. Each limit has its own switch on the record.
        if (r.validouEtq && etiqueta.validaQtdMinima && etiqueta.qtdPC < etiqueta.qtdPcMinima)
            falha(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!") + cr +
                      QStringLiteral("( Mínimo: ") + QString::number(etiqueta.qtdPcMinima) +
                      QStringLiteral(" )"),
                  20);
        if (r.validouEtq && etiqueta.validaQtdMaxima && etiqueta.qtdPC > etiqueta.qtdPcMaxima)
            falha(QStringLiteral(
                      "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: ") +
                      QString::number(etiqueta.qtdPcMaxima) + QStringLiteral(" )"),
                  20);

        // 10. State of the order item.
        if (r.validouEtq) {
            // The answer is collected first and judged after the try block. By then the query
            // object is gone, so it is not held while a message waits for the operator, and an
            // exception from the callback is not mistaken for a query error.
            std::optional<QString> erro;
            QString situacao;
            double produzida = 0;
            bool achou = false;
            try {
                db::Query q(database.connection(), kSituacaoItem);
                q.bind(u"id_item_tabela_pcp", db::numberFromVariant(etiqueta.idItemTabelaPcp));
                q.bind(u"codigo_produto", etiqueta.codigoProduto);
                q.open();
                if (!q.isEmpty()) {
                    achou = true;
                    situacao = q.first(u"situacao").toString();
                    produzida = q.first(u"quantidade_produzida").toDouble();
                }
            } catch (const db::Error& e) {
                erro = e.message();
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
            // A read error refuses the label and shows the database's own text, in a smaller font
            // than the fixed messages. Next come a paused item, a concluded item and a quantity
            // that was entered by hand, which must not be mixed with boxed production. An item
            // that was not found passes.
            if (erro)
                falha(*erro, 12);
            else if (achou && situacao == QLatin1String("P"))
                falha(QStringLiteral("Item em Pausa!"), 35);
            else if (achou && situacao == QLatin1String("C"))
                falha(QStringLiteral("Item já concluído!"), 35);
            else if (achou && produzida > 0)
                falha(QStringLiteral(
                          "Operação não permitida! Já existe lançamento de produção manual para este "
                          "produto ") +
                          etiqueta.codigoProduto + QStringLiteral(" e OP ") + numero(etiqueta.idTabelaPcp) +
                          QStringLiteral(" !"),
                      18);
        }

        // 11. Generic production order: the item is closed once its planned quantity is exceeded.
        if (r.validouEtq && etiqueta.OrdemProducaoGenerica) {
            // Only a raw-material return is refused when it exceeds the plan. For other labels the
            // item is closed but this label still goes through; the next one is stopped by the
            // item state check. The flag carries the outcome out of the try block.
            bool excedeRetorno = false;
            try {
                db::Query q(database.connection(), kOrdemGenerica);
                q.bind(u"id_tabela_pcp", db::numberFromVariant(etiqueta.idTabelaPcp));
                q.bind(u"codigo_produto", etiqueta.codigoProduto);
                q.bind(u"id_item_tabela_pcp", db::numberFromVariant(etiqueta.idItemTabelaPcp));
                q.open();
                // Only an item in state "A" is measured. No row, which is also the case before the
                // first box, leaves the item untouched.
                if (!q.isEmpty() && q.first(u"situacao").toString() == QLatin1String("A")) {
                    double total = 0;
                    // Products with unit "U" are counted in boxes, all others by weight. The label
                    // at hand is added to what is stored: one box or its net weight, and for a
                    // return the whole label count or the weight still to be returned.
                    if (etiqueta.unidadeMedidaProduto != QLatin1String("U"))
                        total = q.first(u"peso").toDouble() + (etiqueta.etiquetaRetornoMateriaPrima
                                                                   ? etiqueta.pesoRetornoMateriaPrima
                                                                   : etiqueta.pesoLiquido);
                    else
                        total = q.first(u"quantidade").toDouble() +
                                (etiqueta.etiquetaRetornoMateriaPrima ? etiqueta.qtdEtiquetas : 1);
                    // The comparison is strict, so filling the plan exactly keeps the item open.
                    // With 1050 allowed and 1040 kg boxed, a box of 10 kg leaves it open and one
                    // of 15 kg closes it.
                    if (q.first(u"quantidade_produzir").toDouble() < total) {
                        db::Query conclui(database.connection(), kConcluiItem);
                        conclui.bind(u"id_item_tabela_pcp", db::numberFromVariant(etiqueta.idItemTabelaPcp));
                        conclui.bind(u"sequencial_produto",
                                     db::Value::fromNumber(etiqueta.sequencialProduto));
                        conclui.exec();
                        excedeRetorno = etiqueta.etiquetaRetornoMateriaPrima;
                    }
                }
            } catch (const std::exception&) {
                // Nothing happens.
            }
            if (excedeRetorno)
                falha(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"),
                      35);
        }

        // 12. Product description in the label's language.
        if (r.validouEtq && etiqueta.validaIdiomaProduto) {
            bool semIdioma = false;
            try {
                db::Query q(database.connection(), kIdiomaProduto);
                q.bind(u"sequencial_produto", db::Value::fromNumber(etiqueta.sequencialProduto));
                q.bind(u"id_idioma", db::numberFromVariant(etiqueta.idIdioma));
                q.open();
                // The description is read by position, as the query selects that one column. A
                // failed query leaves the flag false, so the label is not refused for it.
                semIdioma = q.isEmpty() || q.result().at(0, 0).isNull();
            } catch (const std::exception&) {
                // The check passes.
            }
            if (semIdioma)
                falha(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
        }

        // 13. Net weight within the range.
        if (r.validouEtq && etiqueta.validaPesoMinimoMaximo &&
            (etiqueta.pesoLiquido > etiqueta.pesoMaximo || etiqueta.pesoLiquido < etiqueta.pesoMinimo))
            falha(QStringLiteral("Peso inválido!") + cr + QStringLiteral("Deve estar entre ") +
                      ui::formatFloat(etiqueta.pesoMinimo, u"0.000 Kg") + QStringLiteral(" e ") +
                      ui::formatFloat(etiqueta.pesoMaximo, u"0.000 Kg"),
                  23);
    }

    // 14. Production date within the stock horizon of the materials parameters.
    if (r.validouEtq && etiqueta.validarDataValidade) {
        // No value means that the parameter was not found or not readable, and the check is
        // skipped. This must stay distinct from 0, which is a real limit: no production date after
        // today.
        std::optional<int> dias;
        try {
            db::Query q(database.connection(), kDiasFuturosEstoque);
            q.bind(u"codigo_produto", etiqueta.codigoProduto);
            q.open();
            if (!q.isEmpty())
                dias = static_cast<int>(q.first(u"dias_futuros_estoque").toInt());
        } catch (const std::exception&) {
            // Nothing happens.
        }
        const QDate producao = dataOuZero(etiqueta.dataProducao).date();
        // The last allowed day counts as valid: on 10 March with 2 days, production dates up to 12
        // March pass and 13 March is refused. Only the dates are compared, not the times.
        const QDate maior = agora.date().addDays(dias.value_or(0));
        if (dias && maior < producao)
            falha(QStringLiteral("Data de Produção(") + ui::formatDate(producao) +
                      QStringLiteral(") inválida!!") + cr +
                      QStringLiteral("A maior data possível setada nos parâmetros de Materiais (parâmetro "
                                     "\"Dias Futuro Estoque\") é ") +
                      ui::formatDate(maior) + QStringLiteral(".") + cr +
                      QStringLiteral(
                          "Altere o parâmetro ou modifique a data de produção na Ordem de Produção."),
                  20);
    }

    // 15. Expiry date not past.
    if (r.validouEtq) {
        // Here the time of day takes part in the comparison, unlike in the production date check.
        // An expiry date that was never set has become the zero date and is refused.
        const QDateTime validade = dataOuZero(etiqueta.dataValidade);
        if (validade < agora)
            falha(QStringLiteral("Data de Validade(") + ui::formatDate(validade) +
                      QStringLiteral(") inválida!!"),
                  20);
    }

    // 16. Production order started (yield, deboning).
    if (r.validouEtq && etiqueta.utilizaRendimento && origem == QLatin1String("D") &&
        operacao != QLatin1String("RE")) {
        // Any state other than started stops the label, including an empty one. If the state could
        // not be read, the check is passed over.
        const std::optional<QString> situacao = situacaoOrdem(etiqueta, database);
        if (situacao && *situacao != kIniciada)
            falha(kOrdemNaoIniciada, 25);
    }

    // 17. Yield parameter of the product.
    if (r.validouEtq && etiqueta.utilizaRendimento && origem == QLatin1String("D") &&
        etiqueta.producao == 1) {
        // Stays false when the query fails, so the label is refused only on a count that was
        // really read as 0.
        bool semParametro = false;
        try {
            db::Query q(database.connection(), kParametroRendimento);
            q.bind(u"sequencial_produto", db::Value::fromNumber(etiqueta.sequencialProduto));
            q.open();
            semParametro = q.isEmpty() || q.first(u"produtos").toInt() == 0;
        } catch (const std::exception&) {
            // Nothing happens.
        }
        if (semParametro)
            falha(QStringLiteral("Rendimento ativado!!!") + cr + QStringLiteral("Produto ") +
                      etiqueta.codigoProduto.trimmed() +
                      QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.") + cr +
                      QStringLiteral("Processo abortado!"),
                  25);
    }

    // 18. Balance of the traceable received item.
    if (r.validouEtq && !db::isNullVariant(etiqueta.idRastreioOrigem)) {
        std::optional<TRastreioOrigem> saldo;
        try {
            saldo = BuscarRastreioOrigem(etiqueta.idRastreioOrigem, database);
        } catch (const std::exception&) {
            // The check passes.
        }
        // The balance is a weight, so it is compared only for products measured in kilograms, in
        // whatever letter case the unit is stored. Other units are not limited here.
        if (saldo && saldo->unidadeMedida.toUpper() == QLatin1String("KG")) {
            // A return is compared with the whole weight still to be returned, other labels with
            // their own net weight. Using up the balance exactly is allowed: with 20 kg left, a
            // box of 20 kg passes and one of 25 kg is refused.
            const bool insuficiente = etiqueta.etiquetaRetornoMateriaPrima
                                          ? saldo->saldoProduzir < etiqueta.pesoRetornoMateriaPrima
                                          : etiqueta.pesoLiquido > saldo->saldoProduzir;
            if (insuficiente)
                falha(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ") +
                          ui::formatFloat(saldo->pesoRecepcionado, u"#####0.00") +
                          QStringLiteral(" Kg, Quantidade Produzida ") +
                          ui::formatFloat(saldo->pesoProduzido, u"#####0.00") +
                          QStringLiteral(" Kg. Ordem de Recebimento ") + numero(saldo->idOrdemRecebimento) +
                          QStringLiteral(" de ") + db::formatDateTime(saldo->dataRecebimento) +
                          QStringLiteral(" ID. Rastreio: ") + numero(saldo->idRastreioOrigem),
                      18);
        }
    }

    // 19. Raw-material return: the order must be started.
    if (r.validouEtq && etiqueta.etiquetaRetornoMateriaPrima) {
        // The same test as for yield, but here it applies to returns whatever the line's origin
        // and yield setting.
        const std::optional<QString> situacao = situacaoOrdem(etiqueta, database);
        if (situacao && *situacao != kIniciada)
            falha(kOrdemNaoIniciada, 25);
    }

    // 20. Raw-material return: enough deboning weight entered (also after an earlier failure).
    if (etiqueta.etiquetaRetornoMateriaPrima) {
        std::optional<double> saldo;
        try {
            db::Query q(database.connection(), kSaldoRetorno);
            q.bind(u"sequencial_produto", db::Value::fromNumber(etiqueta.sequencialProduto));
            q.bind(u"id_tabela_pcp", db::numberFromVariant(etiqueta.idTabelaPcp));
            q.open();
            // Only the first row is used, which is the production order with the largest balance.
            // Balances of several production orders are not added together, so a return has to fit
            // into one of them.
            if (!q.isEmpty())
                saldo = q.first(u"saldo").toDouble();
        } catch (const std::exception&) {
            // Nothing happens.
        }
        // The message gives the shortfall and not the balance: with 30 kg available and 50 kg to
        // return, it asks for at least 20.000 Kg more. A return equal to the balance passes, and
        // without a balance read nothing is refused.
        if (saldo && *saldo - etiqueta.pesoRetornoMateriaPrima < 0)
            falha(QStringLiteral(
                      "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                      "necessário que exista ao menos ") +
                      ui::formatFloat(etiqueta.pesoRetornoMateriaPrima - *saldo, u"#,##0.000") +
                      QStringLiteral("Kg lançados na Entrada da Produção !"),
                  25);
    }
    return r;
}
