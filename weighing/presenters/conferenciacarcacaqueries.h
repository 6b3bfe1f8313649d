#pragma once

// SQL of the check list screen, written once for every backend (ANSI joins, COALESCE, dialect
// macros). Day filters take the half-open range [:inicio, :fim) of the check date, bound from C++.
namespace conferencia_carcaca {

// Production lines of slaughter ('M') the session's user may work on, in companies the user is
// allowed in.
inline constexpr const char* kQ_Linha =
    "select l.id_linha_producao\n"
    "      ,l.codigo_empresa\n"
    "      ,l.descricao\n"
    "      ,l.codigo_fabrica\n"
    "      ,l.codigo_almoxarifado_producao\n"
    "      ,l.id_endereco_almoxarifado\n"
    "  from zelta_pcp.linha_producao l\n"
    "  join zelta_fis.empresa e on e.codigo_empresa = l.codigo_empresa\n"
    "  join zelta_pcp.usuario_linha_producao u on u.id_linha_producao = l.id_linha_producao\n"
    " where l.ativa = 1\n"
    "   and {fn:ZELTA.PERMISSAO_EMPRESA}(e.codigo_empresa) = 1\n"
    "   and l.tipo_processo = 'M'\n"
    "   and u.usuario = TRIM({user})\n"
    " order by l.descricao";

// Released check weighings of a line and day, per chamber and slaughter date. Each half counts as
// half a carcass; half 2 lies at its own address, or at half 1's when it has none. Halves without
// an address (or at an address outside any chamber) fall under an empty chamber.
inline constexpr const char* kQ_ConferenciaCarcaca =
    "select z.codigo_camara\n"
    "      ,z.descricao\n"
    "      ,z.codigo_empresa\n"
    "      ,z.data_abate\n"
    "      ,sum(z.quantidade) * 0.5 quantidade\n"
    "      ,sum(z.peso_quente) peso_quente\n"
    "      ,sum(z.peso_conferencia) peso_conferencia\n"
    "      ,sum(z.peso_conferencia) - sum(z.peso_quente) quebra\n"
    "  from (select c.codigo_camara\n"
    "              ,c.descricao\n"
    "              ,1 quantidade\n"
    "              ,cp.peso1 peso_quente\n"
    "              ,cpc.peso_conferencia\n"
    "              ,oc.codigo_empresa\n"
    "              ,la.data data_abate\n"
    "          from zelta_pec.carcaca_pesagem_conferencia cpc\n"
    "          join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = cpc.id_carcaca_pesagem\n"
    "          join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "          join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "          left join zelta_mat.endereco_almoxarifado ea\n"
    "                 on ea.id_endereco_almoxarifado = cp.id_endereco_almoxarifado\n"
    "          left join zelta_mat.camara c on c.id_camara = ea.id_camara\n"
    "         where cpc.banda = 1\n"
    "           and cpc.situacao = 'L'\n"
    "           and cpc.data_conferencia >= :inicio\n"
    "           and cpc.data_conferencia < :fim\n"
    "           and oc.id_linha_producao = :id_linha_producao\n"
    "        union all\n"
    "        select c.codigo_camara\n"
    "              ,c.descricao\n"
    "              ,1 quantidade\n"
    "              ,cp.peso2 peso_quente\n"
    "              ,cpc.peso_conferencia\n"
    "              ,oc.codigo_empresa\n"
    "              ,la.data data_abate\n"
    "          from zelta_pec.carcaca_pesagem_conferencia cpc\n"
    "          join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = cpc.id_carcaca_pesagem\n"
    "          join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "          join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "          left join zelta_mat.endereco_almoxarifado ea\n"
    "                 on ea.id_endereco_almoxarifado = COALESCE(cp.id_endereco_almoxarifado_b, cp.id_endereco_almoxarifado)\n"
    "          left join zelta_mat.camara c on c.id_camara = ea.id_camara\n"
    "         where cpc.banda = 2\n"
    "           and cpc.situacao = 'L'\n"
    "           and cpc.data_conferencia >= :inicio\n"
    "           and cpc.data_conferencia < :fim\n"
    "           and oc.id_linha_producao = :id_linha_producao) z\n"
    " group by z.codigo_camara, z.descricao, z.codigo_empresa, z.data_abate";

// The company's weighing parameters (one row), with the quartering settings of the same row.
inline constexpr const char* kQ_Parametros =
    "select t.codigo_empresa\n"
    "      ,pc.tara_pesagem_carcaca\n"
    "      ,t.ultimas_conferencias_carcacas\n"
    "      ,t.quantidade_pesagens_exibicao\n"
    "      ,t.exibir_peso_abate\n"
    "      ,t.bloqueia_quarteio_pesagem_conf\n"
    "      ,t.tipo_movimento_entrada_quarteio\n"
    "      ,t.tipo_movimento_saida_quarteio\n"
    "      ,t.id_endereco_quarteio\n"
    "      ,t.tara_carretilha\n"
    "      ,t.tara_gancheira\n"
    "      ,COALESCE(t.peso_minimo_quarteio, 50) peso_minimo_quarteio\n"
    "      ,COALESCE(t.qtd_maxima_pecas_gancheira, 0) qtd_maxima_pecas_gancheira\n"
    "      ,t.id_ordem_quarteio\n"
    "      ,t.layout_etiqueta_quarteio\n"
    "      ,t.layout_etiqueta_quarteio_2\n"
    "  from zelta_pcp.parametros t\n"
    "  join zelta_pec.parametros pc on pc.codigo_empresa = t.codigo_empresa\n"
    " where t.codigo_empresa = :codigo_empresa";

// The terminal's scale parametrization with its default item (or none). The item filter stays in
// the WHERE clause: a terminal whose items are all non-default has no row.
inline constexpr const char* kQ_Parametro_Balanca =
    "select p.*\n"
    "      ,b.nome_modelo_balanca\n"
    "      ,COALESCE(b.rotina, 'F') rotina\n"
    "      ,COALESCE(pbi.id_parametro_balanca_item, 0) id_parametro_balanca_item\n"
    "  from zelta_pcp.parametro_balanca p\n"
    "  left join zelta_pcp.parametro_balanca_item pbi on pbi.id_parametro_balanca = p.id_parametro_balanca\n"
    "  left join zelta_pcp.balanca b on b.id_balanca = pbi.id_balanca\n"
    " where COALESCE(pbi.padrao, 1) = 1\n"
    "   and p.codigo_empresa = :CODIGO_EMPRESA\n"
    "   and p.estacao = :ESTACAO";

// Configuration value that must be 2 for the check to run.
inline constexpr const char* kVersaoControleEstoque = "VERSAO_CONTROLE_ESTOQUE";

} // namespace conferencia_carcaca
