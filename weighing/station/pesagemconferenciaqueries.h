#pragma once

// SQL of the weighing station and of the reversal, written once for every backend: ANSI joins
// (LEFT JOIN for the outer joins), COALESCE and CASE, dialect macros for the session user, ERP
// functions and row locks. Day filters take the half-open range [:inicio, :fim) of the check date,
// bound from C++. The grids' statements, which run after every weighing, have the range written in
// as literals instead: %1 and %2 take the dialect's literals of the day's bounds (dayStartLiteral),
// and the latest weighings their row count (limitRows), when the statement is prepared. Knowing the
// day and the count, the server plans them once and reuses the plan; with those as parameters it
// cannot tell a day's few rows from a season's and plans every run again.
namespace pesagem_conferencia {

// SQL texts keep their own layout, one clause a line.
// clang-format off

// Name of the sequence of check weighing ids.
inline constexpr const char* kSequenciaConferencia = "zelta_pec.sq_carcaca_pesagem_conferencia";

// The data of one half (record :id_registro_abate, half :banda): species, product, slaughter
// weighing, the quartering state and whether the half was marked for checking at chamber opening
// (null when it has no opening item; two items for one half make the subquery fail on a server).
// Quartering blocks unless the configuration's slaughter stock is 'P'; the half counts as quartered
// when any of its quartering rows is not reversed (a half quartered, reversed and quartered again
// has two rows, and the answer must not depend on which one a plan reads first). A written-off
// carcass is not known here: CARCACA_BAIXADA is always 0.
inline constexpr const char* kQ_DadosEtiqueta =
    "select r.data_abate\n"
    "      ,r.id_especie\n"
    "      ,e.descricao descricao_especie\n"
    "      ,r.id_lote_abate\n"
    "      ,r.id_carcaca_pesagem\n"
    "      ,r.sequencia_abate\n"
    "      ,:banda banda\n"
    "      ,e.sequencial_produto\n"
    "      ,p.codigo_produto\n"
    "      ,p.descricao descricao_produto\n"
    "      ,e.sexo\n"
    "      ,0 carcaca_baixada\n"
    "      ,case when cs.gerar_estoque_abate = 'P' then 0\n"
    "            when exists (select 1\n"
    "                           from zelta_pcp.quarteio q\n"
    "                          where q.id_registro_abate = r.id_registro_abate\n"
    "                            and q.banda = :banda\n"
    "                            and q.data_estorno is null) then 1\n"
    "            else 0 end carcaca_quarteada\n"
    "      ,case when :banda = 1 then cp.peso1 else cp.peso2 end peso_quente\n"
    "      ,case when :banda = 1 then cp.sequencia1 else cp.sequencia2 end fator\n"
    "      ,cp.tara\n"
    "      ,(select hi.conferir_pesagem\n"
    "          from zelta_pec.historico_abertura_camara_item hi\n"
    "         where hi.id_registro_abate = r.id_registro_abate\n"
    "           and hi.banda = :banda) conferir_pesagem\n"
    "  from zelta_pec.registro_abate r\n"
    "  join zelta_pec.especie_gado e on e.id_especie_gado = r.id_especie\n"
    "  left join zelta_ven.produto p on p.sequencial_produto = e.sequencial_produto\n"
    "  left join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = r.id_carcaca_pesagem\n"
    " cross join zelta.config_zelta cs\n"
    " where r.id_registro_abate = :id_registro_abate";

// Released check weighings of a half; a row refuses the half with its date and terminal (the oldest
// first).
inline constexpr const char* kVerificaEtiquetaLida = "select c.data_conferencia\n"
                                                     "      ,c.nome_terminal\n"
                                                     "  from zelta_pec.carcaca_pesagem_conferencia c\n"
                                                     " where c.id_registro_abate = :id_registro_abate\n"
                                                     "   and c.banda = :banda\n"
                                                     "   and c.situacao = 'L'\n"
                                                     " order by c.id_carcaca_pesagem_conferencia";

// Locks the slaughter record of the half being stored until the transaction ends, so that two
// stations storing the same half run one after the other.
inline constexpr const char* kBloqueiaRegistroAbate =
    "select r.id_registro_abate\n"
    "  from zelta_pec.registro_abate r\n"
    " where r.id_registro_abate = :id_registro_abate{forupdate}";

// Production line of a slaughter record (through its lot's purchase order).
inline constexpr const char* kVerificaLinhaProducao =
    "select lp.id_linha_producao || ' - ' || lp.descricao linha_producao_etiqueta\n"
    "      ,lp.id_linha_producao\n"
    "  from zelta_pec.registro_abate r\n"
    "  join zelta_pec.lote_abate l on l.id_lote_abate = r.id_lote_abate\n"
    "  join zelta_pec.ordem_compra_gado o on o.id_ordem_compra_gado = l.id_ordem_compra_gado\n"
    "  join zelta_pcp.linha_producao lp on lp.id_linha_producao = o.id_linha_producao\n"
    " where r.id_registro_abate = :id_registro_abate";

// The lot of a slaughter record when it is still open (a row refuses the half).
inline constexpr const char* kVerificaLoteEncerrado =
    "select l.data\n"
    "      ,l.sequencia\n"
    "      ,{fn:zelta_pec.pkg_lote_abate.nome_pecuarista}(l.id_ordem_compra_gado) pecuarista\n"
    "  from zelta_pec.registro_abate r\n"
    "  join zelta_pec.lote_abate l on l.id_lote_abate = r.id_lote_abate\n"
    " where l.usuario_encerramento is null\n"
    "   and l.data_encerramento is null\n"
    "   and r.id_registro_abate = :id_registro_abate";

// Tare of the species group of a slaughter record, for the record's company.
inline constexpr const char* kQryTaraGrupoEspecie =
    "select t.tara\n"
    "  from zelta_pec.registro_abate r\n"
    "  join zelta_pec.especie_gado e on e.id_especie_gado = r.id_especie\n"
    "  join zelta_pec.tara_grupo_especie t on t.id_grupo_especie = e.id_grupo_especie\n"
    "                                     and t.codigo_empresa = r.codigo_empresa\n"
    " where r.id_registro_abate = :p_id_registro_abate";

// Items of the barcode layout of codes of length :campo_chave; an empty or null column name selects
// every item.
inline constexpr const char* kQ_ParametoCodigoBarras =
    "select i.*\n"
    "  from zelta_pcp.item_parametro_codigo_barras i\n"
    "  join zelta_pcp.parametro_codigo_barras p on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras\n"
    " where p.campo_chave = :campo_chave\n"
    "   and (COALESCE(:coluna_relacionada, '') = '' or i.coluna_relacionada = :coluna_relacionada)\n"
    " order by i.id_item_parametro_codigo_barras";

// A check weighing; the database user of the session is the one who checked.
inline constexpr const char* kQ_GravaDados = "insert into zelta_pec.carcaca_pesagem_conferencia\n"
                                             "      (id_carcaca_pesagem_conferencia\n"
                                             "      ,id_carcaca_pesagem\n"
                                             "      ,id_registro_abate\n"
                                             "      ,banda\n"
                                             "      ,data_conferencia\n"
                                             "      ,peso_conferencia\n"
                                             "      ,nome_terminal\n"
                                             "      ,etiqueta_rastreabilidade\n"
                                             "      ,usuario_conferencia\n"
                                             "      ,situacao)\n"
                                             "values (:id_carcaca_pesagem_conferencia\n"
                                             "      ,:id_carcaca_pesagem\n"
                                             "      ,:id_registro_abate\n"
                                             "      ,:banda\n"
                                             "      ,:data_conferencia\n"
                                             "      ,:peso_conferencia\n"
                                             "      ,:nome_terminal\n"
                                             "      ,:etiqueta_rastreabilidade\n"
                                             "      ,{user}\n"
                                             "      ,:situacao)";

// Factor kind and K constant of the weighing (first row; an empty table gives none).
inline constexpr const char* kParametroPesagem = "select p.tipo_fator\n"
                                                 "      ,p.k\n"
                                                 "  from zelta_pec.parametro_pesagem p\n"
                                                 " order by p.id_parametro_pesagem";

// Check weighings of a line and day, newest first, every situation. :exibir_ultimas_pesagens 0
// gives all rows, 1 the newest (the caller binds the count to the dialect's row limit), any other
// value none. PESO_FRIO_MAIOR is 1 when the check weight is above the half's hot weight; a missing
// situation reads as pending.
// The day's weighings are taken first through the date index and put in id order inside their own
// derived table; the joins then run in that order and stop at the row limit. Written as one join, a
// prepared plan (which cannot know how few rows a day holds) walks the whole table backwards by id
// looking for the day, which on a season's table costs hundreds of milliseconds whenever the day
// has fewer weighings than the limit.
inline constexpr const char* kQ_PesagemConferenciaAbate =
    "select la.data data_abate\n"
    "      ,cp.id_especie_gado\n"
    "      ,eg.descricao descricao_especie\n"
    "      ,la.sequencia numero_lote\n"
    "      ,r.sequencia_abate sequencia\n"
    "      ,cpc.banda\n"
    "      ,cpc.etiqueta_rastreabilidade\n"
    "      ,cpc.peso_conferencia\n"
    "      ,case when cpc.peso_conferencia > case when cpc.banda = 1 then cp.peso1 else cp.peso2 end\n"
    "            then 1 else 0 end peso_frio_maior\n"
    "      ,case COALESCE(cpc.situacao, 'P') when 'P' then 'Pendente' else 'Liberada' end situacao\n"
    "      ,cpc.id_carcaca_pesagem_conferencia\n"
    "  from (select d.id_carcaca_pesagem_conferencia\n"
    "              ,d.id_carcaca_pesagem\n"
    "              ,d.banda\n"
    "              ,d.etiqueta_rastreabilidade\n"
    "              ,d.peso_conferencia\n"
    "              ,d.situacao\n"
    "          from zelta_pec.carcaca_pesagem_conferencia d\n"
    "         where d.data_conferencia >= %1\n"
    "           and d.data_conferencia < %2%3\n"
    "         order by d.id_carcaca_pesagem_conferencia desc) cpc\n"
    "  join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = cpc.id_carcaca_pesagem\n"
    "  join zelta_pec.registro_abate r on r.id_carcaca_pesagem = cp.id_carcaca_pesagem\n"
    "  join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "  join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "  join zelta_pec.especie_gado eg on eg.id_especie_gado = cp.id_especie_gado\n"
    "  left join zelta_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = cp.id_endereco_almoxarifado\n"
    "  left join zelta_mat.camara c on c.id_camara = ea.id_camara\n"
    " where oc.id_linha_producao = :id_linha_producao\n"
    "   and (:exibir_ultimas_pesagens = 0 or :exibir_ultimas_pesagens = 1)\n"
    " order by cpc.id_carcaca_pesagem_conferencia desc";

// What kQ_PesagemConferenciaAbate's %3 takes: nothing for the day's weighings, this for the one
// check weighing a confirmation stored (its row exactly as the day's read gives it).
inline constexpr const char* kFiltroUmaPesagemConferencia =
    "\n           and d.id_carcaca_pesagem_conferencia = :id_carcaca_pesagem_conferencia";

// Slaughter dates of the chamber summary: those of the line's lots with any check weighing on the
// check date, oldest first (as stored: the caller takes their days).
inline constexpr const char* kQ_DatasResumoCamara =
    "select distinct ll.data data_abate\n"
    "  from zelta_pec.carcaca_pesagem_conferencia cpcc\n"
    "  join zelta_pec.registro_abate rr on rr.id_registro_abate = cpcc.id_registro_abate\n"
    "  join zelta_pec.lote_abate ll on ll.id_lote_abate = rr.id_lote_abate\n"
    "  join zelta_pec.ordem_compra_gado occ on occ.id_ordem_compra_gado = ll.id_ordem_compra_gado\n"
    " where occ.id_linha_producao = :id_linha_producao\n"
    "   and cpcc.data_conferencia >= %1\n"
    "   and cpcc.data_conferencia < %2\n"
    " order by data_abate";

// Chamber summary of a line, check date and one slaughter day of kQ_DatasResumoCamara: per chamber,
// the halves in the chamber (with an opening item), how many are to be checked, how many were
// checked and released on the check date, and how many remain. Half 2 lies at its own address or at
// half 1's; it counts in the chamber only when a cattle parameter row says so (not restricted by
// company): once for each such row, none without one. Only chambers with a released check weighing
// on the date appear.
// The slaughter day is the half-open range [%3, %4) of the lots' date (the dialect's day-start
// literals), so a lot's date matches its day whatever form it is stored in (a date alone, a time,
// fractions of a second). One day at a time: a prepared plan then reaches the halves through the
// day's lots, where a list of dates read inside the query would leave it guessing and scanning whole
// tables. Both halves of a carcass are read in one pass (each opening item, each released weighing,
// at its half's address and with its half's weight), which reads the day's carcasses half as often
// as a pass per half would.
inline constexpr const char* kQ_ResumoCamara =
    "select z.codigo_camara\n"
    "      ,z.descricao_camara\n"
    "      ,sum(z.cabecas_camara) cabecas_camara\n"
    "      ,sum(z.cabecas_pesadas) cabecas_pesadas\n"
    "      ,sum(z.conferir) - sum(z.cabecas_pesadas) restantes\n"
    "      ,sum(z.conferir) conferir\n"
    "  from (select c.codigo_camara\n"
    "              ,c.descricao descricao_camara\n"
    "              ,sum(case when hi.banda = 1 then 1 else pb.vezes end) cabecas_camara\n"
    "              ,0 cabecas_pesadas\n"
    "              ,case p.bloqueia_quarteio_pesagem_conf\n"
    "                    when 1 then sum(case when hi.banda = 1 then 1 else pb.vezes end)\n"
    "                    when 2 then sum(case when hi.conferir_pesagem = 1\n"
    "                                         then case when hi.banda = 1 then 1 else pb.vezes end\n"
    "                                         else 0 end)\n"
    "               end conferir\n"
    "          from zelta_pec.carcaca_pesagem cp\n"
    "          join zelta_pec.registro_abate r on r.id_carcaca_pesagem = cp.id_carcaca_pesagem\n"
    "          join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "          join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "          join zelta_pcp.parametros p on p.codigo_empresa = r.codigo_empresa\n"
    "          join zelta_pec.historico_abertura_camara_item hi on hi.id_registro_abate = r.id_registro_abate\n"
    "         cross join (select count(*) vezes\n"
    "                       from zelta_pec.parametros pp\n"
    "                      where pp.utiliza_desclassificacao_banda = 1) pb\n"
    "          left join zelta_mat.endereco_almoxarifado e\n"
    "                 on e.id_endereco_almoxarifado =\n"
    "                    case when hi.banda = 1 then cp.id_endereco_almoxarifado\n"
    "                         else COALESCE(cp.id_endereco_almoxarifado_b, cp.id_endereco_almoxarifado) end\n"
    "          left join zelta_mat.camara c on c.id_camara = e.id_camara\n"
    "         where hi.banda in (1, 2)\n"
    "           and oc.id_linha_producao = :id_linha_producao\n"
    "           and la.data >= %3\n"
    "           and la.data < %4\n"
    "         group by c.codigo_camara, c.descricao, p.bloqueia_quarteio_pesagem_conf\n"
    "        union all\n"
    "        select c.codigo_camara\n"
    "              ,c.descricao descricao_camara\n"
    "              ,0 cabecas_camara\n"
    "              ,count(*) cabecas_pesadas\n"
    "              ,0 conferir\n"
    "          from zelta_pec.carcaca_pesagem_conferencia cpc\n"
    "          join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = cpc.id_carcaca_pesagem\n"
    "          join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "          join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "          join zelta_pec.especie_gado eg on eg.id_especie_gado = cp.id_especie_gado\n"
    "          join zelta_mat.endereco_almoxarifado ea\n"
    "            on ea.id_endereco_almoxarifado =\n"
    "               case when cpc.banda = 1 then cp.id_endereco_almoxarifado\n"
    "                    else COALESCE(cp.id_endereco_almoxarifado_b, cp.id_endereco_almoxarifado) end\n"
    "          join zelta_mat.camara c on c.id_camara = ea.id_camara\n"
    "         where cpc.banda in (1, 2)\n"
    "           and cpc.situacao = 'L'\n"
    "           and cpc.data_conferencia >= %1\n"
    "           and cpc.data_conferencia < %2\n"
    "           and oc.id_linha_producao = :id_linha_producao\n"
    "           and la.data >= %3\n"
    "           and la.data < %4\n"
    "         group by c.codigo_camara, c.descricao) z\n"
    " group by z.codigo_camara, z.descricao_camara\n"
    "having sum(z.cabecas_pesadas) > 0\n"
    " order by z.codigo_camara";

// The chamber summary after one confirmation, read by the stored check weighing's id; each mirrors a
// part of the summary above (the same joins and conditions), so that adding what it gives to the
// summary shown equals reading the summary again:
// - the slaughter date the weighing brings into kQ_DatasResumoCamara (no row when it brings none);
inline constexpr const char* kQ_DataResumoDaConferencia =
    "select ll.data data_abate\n"
    "  from zelta_pec.carcaca_pesagem_conferencia cpcc\n"
    "  join zelta_pec.registro_abate rr on rr.id_registro_abate = cpcc.id_registro_abate\n"
    "  join zelta_pec.lote_abate ll on ll.id_lote_abate = rr.id_lote_abate\n"
    "  join zelta_pec.ordem_compra_gado occ on occ.id_ordem_compra_gado = ll.id_ordem_compra_gado\n"
    " where cpcc.id_carcaca_pesagem_conferencia = :id_carcaca_pesagem_conferencia\n"
    "   and occ.id_linha_producao = :id_linha_producao\n"
    "   and cpcc.data_conferencia >= %1\n"
    "   and cpcc.data_conferencia < %2";
// - the chamber line, by its slaughter date, where the weighing counts as checked in kQ_ResumoCamara
//   (no row when it counts nowhere: pending, another line, no chamber).
inline constexpr const char* kQ_ResumoCamaraDaConferencia =
    "select la.data data_abate\n"
    "      ,c.codigo_camara\n"
    "      ,c.descricao descricao_camara\n"
    "  from zelta_pec.carcaca_pesagem_conferencia cpc\n"
    "  join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = cpc.id_carcaca_pesagem\n"
    "  join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "  join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "  join zelta_pec.especie_gado eg on eg.id_especie_gado = cp.id_especie_gado\n"
    "  join zelta_mat.endereco_almoxarifado ea\n"
    "    on ea.id_endereco_almoxarifado =\n"
    "       case when cpc.banda = 1 then cp.id_endereco_almoxarifado\n"
    "            else COALESCE(cp.id_endereco_almoxarifado_b, cp.id_endereco_almoxarifado) end\n"
    "  join zelta_mat.camara c on c.id_camara = ea.id_camara\n"
    " where cpc.id_carcaca_pesagem_conferencia = :id_carcaca_pesagem_conferencia\n"
    "   and cpc.banda in (1, 2)\n"
    "   and cpc.situacao = 'L'\n"
    "   and cpc.data_conferencia >= %1\n"
    "   and cpc.data_conferencia < %2\n"
    "   and oc.id_linha_producao = :id_linha_producao";

// Whether an employee (by user name) may print the second copy of the hock label.
inline constexpr const char* kPermiteSegundaVia = "select permite_impressao_2_via\n"
                                                  "  from zelta_rh.funcionario\n"
                                                  " where username = :usuario";

// The reversal.

// The terminal's latest check weighing of a line and day, any situation (no row when it has none).
inline constexpr const char* kQ_UltimaPesagemConferencia =
    "select cpc.id_carcaca_pesagem_conferencia\n"
    "      ,cpc.id_registro_abate\n"
    "      ,cpc.banda\n"
    "      ,cpc.etiqueta_rastreabilidade\n"
    "  from zelta_pec.carcaca_pesagem_conferencia cpc\n"
    " where cpc.id_carcaca_pesagem_conferencia =\n"
    "       (select max(x.id_carcaca_pesagem_conferencia)\n"
    "          from zelta_pec.carcaca_pesagem_conferencia x\n"
    "          join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = x.id_carcaca_pesagem\n"
    "          join zelta_pec.registro_abate r on r.id_carcaca_pesagem = cp.id_carcaca_pesagem\n"
    "          join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate\n"
    "          join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado\n"
    "          join zelta_pec.especie_gado eg on eg.id_especie_gado = cp.id_especie_gado\n"
    "          left join zelta_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = cp.id_endereco_almoxarifado\n"
    "          left join zelta_mat.camara c on c.id_camara = ea.id_camara\n"
    "         where x.data_conferencia >= :inicio\n"
    "           and x.data_conferencia < :fim\n"
    "           and oc.id_linha_producao = :id_linha_producao\n"
    "           and x.nome_terminal = :nome_terminal)";

// The check weighings of a half, any situation, newest first (one row each). Quartering blocks the
// reversal only when the configuration's slaughter stock is 'E', and counts when any quartering row of
// the half is not reversed.
inline constexpr const char* kQ_DadosEtiquetaEstorno =
    "select r.data_abate\n"
    "      ,r.id_especie\n"
    "      ,e.descricao descricao_especie\n"
    "      ,r.id_lote_abate\n"
    "      ,r.id_carcaca_pesagem\n"
    "      ,r.sequencia_abate\n"
    "      ,:banda banda\n"
    "      ,e.sequencial_produto\n"
    "      ,p.codigo_produto\n"
    "      ,p.descricao descricao_produto\n"
    "      ,e.sexo\n"
    "      ,cpc.id_carcaca_pesagem_conferencia\n"
    "      ,cpc.data_conferencia\n"
    "      ,cpc.peso_conferencia\n"
    "      ,0 carcaca_baixada\n"
    "      ,case when cs.gerar_estoque_abate <> 'E' then 0\n"
    "            when exists (select 1\n"
    "                           from zelta_pcp.quarteio q\n"
    "                          where q.id_registro_abate = r.id_registro_abate\n"
    "                            and q.banda = :banda\n"
    "                            and q.data_estorno is null) then 1\n"
    "            else 0 end carcaca_quarteada\n"
    "  from zelta_pec.registro_abate r\n"
    "  join zelta_pec.especie_gado e on e.id_especie_gado = r.id_especie\n"
    "  left join zelta_ven.produto p on p.sequencial_produto = e.sequencial_produto\n"
    "  join zelta_pec.carcaca_pesagem_conferencia cpc on cpc.id_registro_abate = r.id_registro_abate\n"
    "                                                and cpc.banda = :banda\n"
    "  join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = r.id_carcaca_pesagem\n"
    " cross join zelta.config_zelta cs\n"
    " where r.id_registro_abate = :id_registro_abate\n"
    " order by cpc.id_carcaca_pesagem_conferencia desc";

// Deletes one check weighing.
inline constexpr const char* kEstornaPesagem =
    "delete from zelta_pec.carcaca_pesagem_conferencia\n"
    " where id_carcaca_pesagem_conferencia = :id_carcaca_pesagem_conferencia";

// clang-format on

} // namespace pesagem_conferencia
