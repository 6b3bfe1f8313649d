/*
 * Fills a flat record with the peripheral settings of one workstation and writes a detected scale
 * port back to the database. A single query settles which table wins for each column, so the C++
 * side only converts types: a small row reader takes the first row by column name and sends parity
 * and flow-control texts through two mapping functions. The item id loaded into the record is the
 * key used later to store a port, so the record given to the storing and detecting functions
 * should come from the load. Detection itself is delegated to another overload, which receives the
 * storing step as a callback.
 */
#include "devices/carregaparametrizacao.h"

#include "devices/portas.h"

#include "db/connection.h"
#include "db/query.h"

namespace {

// The parametrization with its item and the item's scale model. Item columns override the
// parametrization's (and the model's) when not null. Without an item id the default item is taken
// (PADRAO 1 or null, which also keeps a parametrization that has no items).
constexpr const char* kSqlCarrega = R"SQL(SELECT /*ROTINASBALANCA*/
       COALESCE(PBI.ARMAZENA_BUFFER, P.ARMAZENA_BUFFER) ARMAZENA_BUFFER,
       COALESCE(PBI.BITS_DADOS, P.BITS_DADOS) BITS_DADOS,
       COALESCE(PBI.BITS_PARADA, P.BITS_PARADA) BITS_PARADA,
       COALESCE(PBI.BITS_SEGUNDOS, P.BITS_SEGUNDOS) BITS_SEGUNDOS,
       COALESCE(PBI.CARACTER_ESTAB, P.CARACTER_ESTAB) CARACTER_ESTAB,
       COALESCE(PBI.CARACTER_ZERADA, P.CARACTER_ZERADA) CARACTER_ZERADA,
       COALESCE(PBI.CONTROLE_FLUXO, P.CONTROLE_FLUXO) CONTROLE_FLUXO,
       COALESCE(PBI.FIM_STRING, P.FIM_STRING) FIM_STRING,
       COALESCE(PBI.INICIO_STRING, P.INICIO_STRING) INICIO_STRING,
       COALESCE(PBI.INTERVALO_PESO, P.INTERVALO_PESO) INTERVALO_PESO,
       COALESCE(PBI.MASCARA_STRING_PESO, P.MASCARA_STRING_PESO) MASCARA_STRING_PESO,
       COALESCE(PBI.NUMERO_DECIMAIS, P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,
       COALESCE(PBI.PARIDADE, P.PARIDADE) PARIDADE,
       COALESCE(PBI.PORTA, P.PORTA) PORTA,
       COALESCE(PBI.POSICOES_ESTAB, P.POSICOES_ESTAB) POSICOES_ESTAB,
       COALESCE(PBI.POSICOES_PESO, P.POSICOES_PESO) POSICOES_PESO,
       COALESCE(PBI.QUANTIDADE_VERIFICACAO_PESO, P.QUANTIDADE_VERIFICACAO_PESO) QUANTIDADE_VERIFICACAO_PESO,
       COALESCE(PBI.SLEEP, P.SLEEP) SLEEP,
       COALESCE(PBI.TAMANHO_STRING, P.TAMANHO_STRING) TAMANHO_STRING,
       COALESCE(PBI.UTILIZA_ESTABILIZACAO_BALANCA, P.UTILIZA_ESTABILIZACAO_BALANCA) UTILIZA_ESTABILIZACAO_BALANCA,
       COALESCE(PBI.VARIACAO_VERIFICACAO_PESO, P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO,
       COALESCE(PBI.FORMA_ENVIO_PESO, B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO,
       COALESCE(PBI.POSICAO_INICIO_SEQ_PESAGEM, B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM,
       COALESCE(PBI.TAMANHO_SEQ_PESAGEM, B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM,
       COALESCE(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,
       COALESCE(B.ROTINA, 'G') ROTINA,
       COALESCE(PBI.TAMANHO_BUFFER, 0) TAMANHO_BUFFER,
       PBI.COMANDO_LEITURA_BALANCA, PBI.PROTOCOLO_CAPTURA_PESO, PBI.COMUNICACAO, PBI.IP, PBI.IP_PORTA,
       PBI.DETECTAR_PORTA_SERIAL, PBI.ID_PARAMETRO_BALANCA_ITEM,
       P.UTILIZA_ESTABILIZACAO_BALANCAO, P.ID_PARAMETRO_BALANCA,
       P.PORTA_LEITOR, P.TIPO_LEITOR, P.STRING_INICIO_LEITOR, P.STRING_FIM_LEITOR, P.BITS_SEGUNDOS_LEITOR,
       P.BITS_DADOS_LEITOR, P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR, P.CONTROLE_FLUXO_LEITOR,
       P.ENVIAR_FEEDBACK_LEITOR_SERIAL,
       P.ATIVA_LEITOR_2, P.PORTA_LEITOR_2, P.TIPO_LEITOR_2, P.STRING_INICIO_LEITOR_2, P.STRING_FIM_LEITOR_2,
       P.BITS_SEGUNDOS_LEITOR_2, P.BITS_DADOS_LEITOR_2, P.BITS_PARADA_LEITOR_2, P.PARIDADE_LEITOR_2,
       P.CONTROLE_FLUXO_LEITOR_2, P.ENV_FEEDBACK_LEITOR_SERIAL_2,
       P.PORTA_LEITOR_PH, P.TIPO_LEITOR_PH, P.BITS_SEGUNDOS_LEITOR_PH, P.BITS_DADOS_LEITOR_PH,
       P.BITS_PARADA_LEITOR_PH, P.PARIDADE_LEITOR_PH, P.CONTROLE_FLUXO_LEITOR_PH, P.UTILIZA_LEITOR_PH,
       P.STRING_INICIO_LEITOR_PH, P.STRING_FIM_LEITOR_PH, P.TAMANHO_MEDICAO_PH, P.POSICAO_INICIO_MEDICAO_PH,
       P.NUMERO_DECIMAIS_MEDICAO_PH,
       P.USA_SPOOL_IMPRESSAO_ETIQUETA, P.TERMINAL_SEM_PORTA_SERIAL, P.UTILIZA_RFID,
       P.EQUIP_CLAS_CONFIRMACAO_AUTO, P.EQUIP_CLAS_CARC_INI_STR, P.EQUIP_CLAS_CARC_FIM_STR, P.EQUIP_CLAS_PORTA,
       P.EQUIP_CLAS_BITS_SEGUNDOS, P.EQUIP_CLAS_BITS_DADOS, P.EQUIP_CLAS_BITS_PARADA, P.EQUIP_CLAS_PARIDADE,
       P.EQUIP_CLAS_CONTROLE_FLUXO, P.EQUIP_CLAS_INICIO_TOUCINHO, P.EQUIP_CLAS_TAMANHO_TOUCINHO,
       P.EQUIP_CLAS_INICIO_LOMBO, P.EQUIP_CLAS_TAMANHO_LOMBO, P.EQUIP_CLAS_INICIO_PCM, P.EQUIP_CLAS_TAMANHO_PCM,
       P.TROCAR_PROD_BALANCA_ZERADA, P.PORTA_IMPRESSORA_1, P.PORTA_IMPRESSORA_2, P.TERMINAL_DIF
  FROM zelta_pcp.PARAMETRO_BALANCA P
  LEFT OUTER JOIN zelta_pcp.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
  LEFT OUTER JOIN zelta_pcp.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA
 WHERE P.ESTACAO = :NOME_ESTACAO
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ((:ITEM_BALANCA <> 0 AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA)
     OR (:ITEM_BALANCA = 0 AND COALESCE(PBI.PADRAO, 1) = 1)))SQL";

// The connection's dialect combines the routine name with the argument list to form the call. The
// placeholder names must stay equal to the names bound in GravaPortaSerialDetectada.
constexpr const char16_t* kRotinaGravaPorta =
    u"zelta_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca";
constexpr const char16_t* kArgumentosGravaPorta = u":p_id_parametro_balanca_item, :p_porta";

// Reads the first row of a result by column name; null reads as 0, empty text or false.
class Linha {
  public:
    // Keeps only a reference to the result, so the query that owns the result must outlive this
    // reader.
    explicit Linha(const db::ResultSet& r) : r_(r) {}
    // Always addresses row 0, so the caller has to rule out an empty result first. The name must
    // match a column or alias of kSqlCarrega; renaming an alias there means changing the string
    // here too.
    const db::Value& valor(const char* coluna) const { return r_.at(0, QString::fromLatin1(coluna)); }
    QString texto(const char* coluna) const { return valor(coluna).toString(); }
    // Upper-casing lets codes and port names be compared exactly whatever case they were typed in;
    // "com3" becomes "COM3".
    QString maiusculo(const char* coluna) const { return texto(coluna).toUpper(); }
    // Keeps a single character even when the column holds more: "EST" gives "E", and empty text
    // stays empty.
    QString primeiro(const char* coluna) const { return texto(coluna).left(1); }
    qint32 inteiro(const char* coluna) const { return static_cast<qint32>(valor(coluna).toInt()); }
    // For fields of 16 bits: the cast does no range check, so the column has to stay within -32768
    // to 32767.
    qint16 curto(const char* coluna) const { return static_cast<qint16>(valor(coluna).toInt()); }
    double real(const char* coluna) const { return valor(coluna).toDouble(); }
    // Only the value 1 counts as true; null, 0 and other numbers such as 2 give false.
    bool um(const char* coluna) const { return valor(coluna).toInt() == 1; }
    // The variant always holds a number: a null id arrives as 0, not as a null QVariant, so
    // testing it with isNull does not reveal a missing item.
    QVariant numero(const char* coluna) const { return QVariant(valor(coluna).toInt()); }
    // The mapping compares exact upper-case words, hence the conversion before the call.
    TParidadePeriferico paridade(const char* coluna) const {
        return devices::paridadeDoTexto(maiusculo(coluna));
    }
    TControleFluxo fluxo(const char* coluna) const {
        return devices::controleFluxoDoTexto(maiusculo(coluna));
    }

  private:
    const db::ResultSet& r_;
};

} // namespace

namespace devices {

// Matches whole words only. Text outside the four words falls through to ppEspaco, and that
// includes empty text, so a null parity column yields ppEspaco and not ppNenhum.
TParidadePeriferico paridadeDoTexto(const QString& texto) {
    if (texto == QLatin1String("NENHUM"))
        return TParidadePeriferico::ppNenhum;
    if (texto == QLatin1String("PAR"))
        return TParidadePeriferico::ppPar;
    // The accented letter takes two bytes in UTF-8 source, which QLatin1String would read as two
    // characters; QStringLiteral compares it as one. The spelling without the accent does not
    // match and ends in ppEspaco.
    if (texto == QStringLiteral("ÍMPAR"))
        return TParidadePeriferico::ppImpar;
    if (texto == QLatin1String("MARCA"))
        return TParidadePeriferico::ppMarca;
    return TParidadePeriferico::ppEspaco;
}

// Here the fallback is no flow control, so a null column or an unknown word gives cfNenhum.
TControleFluxo controleFluxoDoTexto(const QString& texto) {
    if (texto == QLatin1String("HARDWARE"))
        return TControleFluxo::cfHardware;
    if (texto == QLatin1String("SOFTWARE"))
        return TControleFluxo::cfSoftware;
    return TControleFluxo::cfNenhum;
}

} // namespace devices

// Runs the query once and copies its first row into the record. No row means an early return with
// the record untouched, which happens for an unknown station or company and also for a non-zero
// item that does not belong to that station's parametrization.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(db::Connection& conexao, qint32 codigoEmpresa,
                                                          const QString& estacao, qint32 itemBalanca) {
    TParametrizacaoPeriferico p;
    db::Query q(conexao, QString::fromUtf8(kSqlCarrega));
    q.bind(u"NOME_ESTACAO", estacao);
    q.bind(u"CODIGO_EMPRESA", codigoEmpresa);
    // This one value picks the branch of the WHERE clause. With 7, only the item whose id is 7
    // passes; with 0, an item passes when PADRAO is 1 or null. A parametrization without items
    // yields one row with null item columns, and COALESCE(null, 1) = 1 keeps it.
    q.bind(u"ITEM_BALANCA", itemBalanca);
    q.open();
    if (q.isEmpty())
        return p;

    // Built only after the emptiness test, since the reader goes straight to row 0. It refers to
    // the result inside q, which lives until the function returns.
    const Linha l(q.result());
    // Set only once a row exists, so a caller can tell loaded settings from plain defaults.
    p.Parametrizado = true;
    p.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    p.Balanca = l.maiusculo("NOME_MODELO_BALANCA");
    // The query supplies 'G' when the item has no scale model or the model has no routine, so this
    // is not left empty by a null.
    p.TipoRotinaBalanca = l.maiusculo("ROTINA");
    p.PortaComunicacao = l.maiusculo("PORTA");
    p.TempoEspera = l.inteiro("SLEEP");
    p.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    p.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    // Has no parametrization column to fall back on: the query takes the item's value or 0.
    p.TamanhoBuffer = l.inteiro("TAMANHO_BUFFER");
    p.TamanhoString = l.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    p.CaracterInicio = l.inteiro("INICIO_STRING");
    p.CaracterFim = l.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    // Read as a whole number and then widened, so the double never carries a fraction.
    p.VariacaoVerificacaoPeso = static_cast<double>(l.valor("VARIACAO_VERIFICACAO_PESO").toInt());
    p.BitsSegundos = l.inteiro("BITS_SEGUNDOS");
    p.BitsDados = l.inteiro("BITS_DADOS");
    // Read as a real number because 1.5 stop bits is a valid serial setting.
    p.BitsParada = l.real("BITS_PARADA");
    p.Paridade = l.paridade("PARIDADE");
    p.ControleFluxo = l.fluxo("CONTROLE_FLUXO");
    p.IntervaloPeso = l.inteiro("INTERVALO_PESO");
    p.PortaComunicacaoLeitor = l.maiusculo("PORTA_LEITOR");
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = l.inteiro("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = l.inteiro("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = l.real("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = l.paridade("PARIDADE_LEITOR");
    p.ControleFluxoLeitor = l.fluxo("CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");
    // This and the next two settings fall back from the item to the scale model, not to the
    // parametrization; with neither present they are 0.
    p.FormaEnvioPeso = l.inteiro("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = l.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = l.inteiro("TAMANHO_SEQ_PESAGEM");
    p.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = l.maiusculo("PORTA_LEITOR_2");
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = l.inteiro("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = l.inteiro("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = l.real("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = l.paridade("PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = l.fluxo("CONTROLE_FLUXO_LEITOR_2");
    p.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");
    p.PortaComunicacaoLeitorPH = l.maiusculo("PORTA_LEITOR_PH");
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = l.inteiro("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = l.inteiro("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = l.real("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = l.paridade("PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = l.fluxo("CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
    p.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = l.inteiro("UTILIZA_RFID");
    p.EquipClasConfirmacaoAuto = l.um("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = l.maiusculo("EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = l.inteiro("EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = l.inteiro("EQUIP_CLAS_BITS_DADOS");
    // Taken as a whole number, unlike the stop bits of the scale and the readers.
    p.EquipClasBitsParada = static_cast<double>(l.valor("EQUIP_CLAS_BITS_PARADA").toInt());
    p.EquipClasParidade = l.paridade("EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = l.fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    p.PosicaoInicialToucinho = l.curto("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = l.curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = l.curto("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = l.curto("EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = l.curto("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = l.curto("EQUIP_CLAS_TAMANHO_PCM");
    p.ComandoLeituraPrix = l.curto("COMANDO_LEITURA_BALANCA");
    // The same column also fills protocoloCapturaPeso below, so the two fields always leave here
    // equal; a change to one source has to consider the other.
    p.protocoloBalancaPrix = l.curto("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = l.curto("TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = l.curto("PROTOCOLO_CAPTURA_PESO");
    // Printer ports keep the case stored in the database, while the scale, reader and EquipClas
    // ports are upper-cased.
    p.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    // The communication type, IP and IP port exist on the item alone, so a parametrization without
    // items gives empty text and 0.
    p.balancaComunicacao = l.texto("COMUNICACAO");
    p.balancaIP = l.texto("IP");
    p.balancaIpPorta = l.inteiro("IP_PORTA");
    p.terminalDIF = l.curto("TERMINAL_DIF");
    p.detectar_porta_serial = l.curto("DETECTAR_PORTA_SERIAL");
    // GravaPortaSerialDetectada uses this id to say which item receives the port. It is 0 when the
    // row came from a parametrization without items.
    p.id_parametro_balanca_item = l.numero("ID_PARAMETRO_BALANCA_ITEM");
    p.id_parametro_balanca = l.numero("ID_PARAMETRO_BALANCA");
    return p;
}

// Returns before touching the database when the name is blank, so an unsuccessful detection cannot
// overwrite the stored port with nothing. The trim serves the test only: the name is bound as
// received.
void GravaPortaSerialDetectada(db::Connection& conexao, const TParametrizacaoPeriferico& parametrizacao,
                               const QString& porta) {
    if (porta.trimmed().isEmpty())
        return;
    db::Query q(conexao, conexao.dialect().procedureCall(kRotinaGravaPorta, kArgumentosGravaPorta));
    // The id travels as a variant in the record and is turned back into an integer for the
    // procedure.
    q.bind(u"p_id_parametro_balanca_item", parametrizacao.id_parametro_balanca_item.toLongLong());
    q.bind(u"p_porta", porta);
    q.exec();
}

// The callback in third place selects the overload that does the detection, so this is not a
// recursive call. The lambda captures the connection and the record by reference, so it is valid
// only during this call and must not be kept for later. Both must refer to the same database for
// the id to mean the right item.
void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametrizacao, devices::PortaSerial& porta,
                               db::Connection& conexao) {
    DetectaPortaSerialBalanca(parametrizacao, porta, [&](const QString& nome) {
        GravaPortaSerialDetectada(conexao, parametrizacao, nome);
    });
}
