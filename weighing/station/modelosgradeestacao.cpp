/*
 * Turns the station's weighings and chamber summary into table columns. Each entry pairs a field
 * name with a captureless function that reads one member of a row into a QVariant, and each
 * model's constructor hands its own table to TypedRowsModel. An entry's position is its column
 * number, which ties the tables to the Coluna enumerations.
 */
#include "station/modelosgradeestacao.h"

#include <optional>

namespace {

using Pesagem = PesagemConferenciaLinha;
using Resumo = ResumoCamaraLinha;

// An absent count becomes an invalid QVariant, which keeps it apart from a count of 0.
QVariant opcional(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

// In the order of the models' Coluna enumerations.
const ui::TypedRowsModel<Pesagem>::Field kCamposPesagens[] = {
    {"DATA_ABATE", [](const Pesagem& l) { return QVariant(l.dataAbate); }},
    {"DESCRICAO_ESPECIE", [](const Pesagem& l) { return QVariant(l.descricaoEspecie); }},
    {"NUMERO_LOTE", [](const Pesagem& l) { return QVariant(l.numeroLote); }},
    {"SEQUENCIA", [](const Pesagem& l) { return QVariant(l.sequencia); }},
    {"BANDA", [](const Pesagem& l) { return QVariant(l.banda); }},
    {"ETIQUETA_RASTREABILIDADE", [](const Pesagem& l) { return QVariant(l.etiquetaRastreabilidade); }},
    {"PESO_CONFERENCIA", [](const Pesagem& l) { return QVariant(l.pesoConferencia); }},
    {"PESO_FRIO_MAIOR", [](const Pesagem& l) { return QVariant(qint64(l.pesoFrioMaior ? 1 : 0)); }},
    {"SITUACAO", [](const Pesagem& l) { return QVariant(l.situacao); }},
};
// Stops the build when a column is added on one side only: nine entries against NumeroColunas,
// which is 9 because it follows Situacao at 8. Two swapped entries would still pass.
static_assert(std::size(kCamposPesagens) == PesagensConferenciaModel::NumeroColunas);

const ui::TypedRowsModel<Resumo>::Field kCamposResumo[] = {
    {"DATA_ABATE", [](const Resumo& l) { return QVariant(l.dataAbate); }},
    {"CODIGO_CAMARA", [](const Resumo& l) { return QVariant(l.codigoCamara); }},
    {"DESCRICAO_CAMARA", [](const Resumo& l) { return QVariant(l.descricaoCamara); }},
    {"CABECAS_CAMARA", [](const Resumo& l) { return QVariant(l.cabecasCamara); }},
    {"CONFERIR", [](const Resumo& l) { return opcional(l.conferir); }},
    {"CABECAS_PESADAS", [](const Resumo& l) { return QVariant(l.cabecasPesadas); }},
    {"RESTANTES", [](const Resumo& l) { return opcional(l.restantes); }},
};
static_assert(std::size(kCamposResumo) == ResumoCamaraModel::NumeroColunas);

} // namespace

PesagensConferenciaModel::PesagensConferenciaModel(QObject* parent)
    : TypedRowsModel(kCamposPesagens, parent) {}

ResumoCamaraModel::ResumoCamaraModel(QObject* parent) : TypedRowsModel(kCamposResumo, parent) {}
