#pragma once

#include "core/typedrowsmodel.h"
#include "station/conferenciacarcacadetalhepresenter.h"

// The station's latest weighings (ConferenciaCarcacaDetalhePresenter::pesagens) as a table model:
// the fields DATA_ABATE (date-time), DESCRICAO_ESPECIE, NUMERO_LOTE, SEQUENCIA, BANDA (integers),
// ETIQUETA_RASTREABILIDADE, PESO_CONFERENCIA (float), PESO_FRIO_MAIOR (1 when the check weight is over
// the hot weight, else 0) and SITUACAO, in that order.
class PesagensConferenciaModel : public ui::TypedRowsModel<PesagemConferenciaLinha> {
  public:
    enum Coluna {
        DataAbate,
        DescricaoEspecie,
        NumeroLote,
        Sequencia,
        Banda,
        EtiquetaRastreabilidade,
        PesoConferencia,
        PesoFrioMaior,
        Situacao,
        NumeroColunas
    };
    explicit PesagensConferenciaModel(QObject* parent = nullptr);
};

// The station's chamber summary (ConferenciaCarcacaDetalhePresenter::resumoCamara) as a table model:
// the fields DATA_ABATE (date-time), CODIGO_CAMARA, DESCRICAO_CAMARA, CABECAS_CAMARA, CONFERIR,
// CABECAS_PESADAS and RESTANTES (floats; CONFERIR and RESTANTES null when no count was given), in
// that order.
class ResumoCamaraModel : public ui::TypedRowsModel<ResumoCamaraLinha> {
  public:
    enum Coluna {
        DataAbate,
        CodigoCamara,
        DescricaoCamara,
        CabecasCamara,
        Conferir,
        CabecasPesadas,
        Restantes,
        NumeroColunas
    };
    explicit ResumoCamaraModel(QObject* parent = nullptr);
};
