#pragma once

// Queries of the second copy of the hock label, in the portable dialect.

namespace segunda_via {

// The slaughter record of a slaughter date and sequence (Q_RegistroAbate).
inline constexpr const char* kQ_RegistroAbate = "select r.sequencia_abate\n"
                                                "      ,r.data_abate\n"
                                                "      ,r.cracha\n"
                                                "      ,r.codigo_empresa\n"
                                                "      ,r.id_carcaca_pesagem\n"
                                                "  from zelta_pec.registro_abate r\n"
                                                " where r.data_abate = :data_abate\n"
                                                "   and r.sequencia_abate = :sequencia";

// The company's cattle-purchase parameters with its classification layout (Q_ParametroGado).
inline constexpr const char* kQ_ParametroGado =
    "select p.layout_etiqueta_classificacao\n"
    "      ,l.ativo etiqueta_classificacao_ativa\n"
    "      ,l.novo_layout\n"
    "      ,case when COALESCE(p.quantidade_etiquetas, 0) = 0 then 1 else p.quantidade_etiquetas end"
    " quantidade_etiquetas\n"
    "  from zelta_pec.parametros p\n"
    "  left join zelta_ven.layout_exp l on l.id_layout_exp = p.layout_etiqueta_classificacao\n"
    " where p.codigo_empresa = :codigo_empresa";

// BuscaCampo of the layout query.
inline constexpr const char* kTabelaLayout = "ZELTA_VEN.LAYOUT_EXP";
inline constexpr const char* kColunaSqlLayout = "SQL";
inline constexpr const char* kChaveLayout = "ID_LAYOUT_EXP";

// The outer query that keeps only the checked cuts (ORIGEM) and sides (BANDA) of a layout query,
// put around it as the derived table T. The codes are the program's own constants (cuts 1, 2, 3; sides
// 'A', 'B'), chosen by the check boxes, never text typed by an operator: each query handed to a label
// run carries the choices of its own confirmation, whatever a later one writes to the scratch table.
inline constexpr const char* kInicioFiltroPecaBanda = "SELECT T.*\n  FROM (";
inline constexpr const char* kFimFiltroPecaBanda = "\n       ) T\n"
                                                   " WHERE ORIGEM IN (%1)\n"
                                                   "   AND BANDA  IN (%2)";
inline constexpr const char* kCodigoTraseiro = "1";
inline constexpr const char* kCodigoPontaAgulha = "2";
inline constexpr const char* kCodigoDianteiro = "3";
inline constexpr const char* kCodigoBandaA = "'A'";
inline constexpr const char* kCodigoBandaB = "'B'";

// Scratch-table keys of the filter.
inline constexpr int kChavePecas = 1;
inline constexpr int kChaveBandas = 2;

} // namespace segunda_via
