#include "station/conferenciacarcacadetalhepresenter.h"
#include "station/registroestacao.h"

#include "core/arredondamento.h"
#include "core/guard.h"
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "session/u_zelta.h"
#include "station/calculopeso.h"
#include "station/leituraetiqueta.h"
#include "station/pesagemconferenciaqueries.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace pc = pesagem_conferencia;
using calculo_peso::formataPeso;

namespace {

// A refusal's text starts on a new line of its message.
const QChar kNovaLinha = QLatin1Char('\r');

// A reader's packet without the blanks and control characters around it (line noise, a reader's own
// prefix or suffix).
QString semBrancosNemControles(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// The refusal of a half that another weighing already checked, with that weighing's date and terminal.
QString recusaJaLida(const db::Query& jaLida) {
    return kNovaLinha +
           QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                       "Operação não permitida! Esta Etiqueta foi lida em %1 no "
                                       "terminal %2")
               .arg(jaLida.first(u"data_conferencia").toString(), jaLida.first(u"nome_terminal").toString());
}

// One row of kQ_PesagemConferenciaAbate.
PesagemConferenciaLinha linhaPesagem(const db::ResultSet& rp, int r) {
    return {rp.at(r, u"id_carcaca_pesagem_conferencia").toInt(),
            rp.at(r, u"data_abate").toDateTime(),
            rp.at(r, u"id_especie_gado").toInt(),
            rp.at(r, u"descricao_especie").toString(),
            rp.at(r, u"numero_lote").toInt(),
            rp.at(r, u"sequencia").toInt(),
            rp.at(r, u"banda").toInt(),
            rp.at(r, u"etiqueta_rastreabilidade").toString(),
            rp.at(r, u"peso_conferencia").toDouble(),
            rp.at(r, u"peso_frio_maior").toInt() == 1,
            rp.at(r, u"situacao").toString()};
}

std::optional<double> opcional(const db::Value& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

struct ConferenciaCarcacaDetalhePresenter::Consultas {
    explicit Consultas(db::Connection& c)
        : dados(c, QString::fromUtf8(pc::kQ_DadosEtiqueta)),
          jaLida(c, QString::fromUtf8(pc::kVerificaEtiquetaLida)),
          bloqueio(c, QString::fromUtf8(pc::kBloqueiaRegistroAbate)),
          linha(c, QString::fromUtf8(pc::kVerificaLinhaProducao)),
          lote(c, QString::fromUtf8(pc::kVerificaLoteEncerrado)),
          tara(c, QString::fromUtf8(pc::kQryTaraGrupoEspecie)),
          codigoBarras(c, QString::fromUtf8(pc::kQ_ParametoCodigoBarras)),
          grava(c, QString::fromUtf8(pc::kQ_GravaDados)),
          parametroPesagem(c, QString::fromUtf8(pc::kParametroPesagem)), pesagens(c), umaPesagem(c),
          datasResumo(c), dataResumoDaConferencia(c), resumoDaConferencia(c),
          segundaVia(c, QString::fromUtf8(pc::kPermiteSegundaVia)) {}
    db::Query dados;
    db::Query jaLida;
    db::Query bloqueio;
    db::Query linha;
    db::Query lote;
    db::Query tara;
    db::Query codigoBarras;
    db::Query grava;
    db::Query parametroPesagem;
    db::Query pesagens;
    db::Query umaPesagem;
    db::Query datasResumo;
    db::Query dataResumoDaConferencia;
    db::Query resumoDaConferencia;
    // The chamber summary of each slaughter day of the check date, kept while the day has weighings
    // (its text carries the days, so the server plans it once).
    std::map<QDate, std::unique_ptr<db::Query>> resumoPorDia;
    db::Query segundaVia;
};

ConferenciaCarcacaDetalhePresenter::ConferenciaCarcacaDetalhePresenter(Database& database,
                                                                       ContextoEstacao contexto,
                                                                       AvisosEstacao& avisos, QObject* parent,
                                                                       Relogio relogio)
    : QObject(parent), database_(&database), q_(std::make_unique<Consultas>(database.connection())),
      contexto_(std::move(contexto)), avisos_(&avisos), relogio_(std::move(relogio)) {
    if (!relogio_) {
        auto inicio = std::make_shared<QElapsedTimer>();
        inicio->start();
        relogio_ = [inicio] { return inicio->elapsed(); };
    }
    espera_.setSingleShot(true);
    connect(&espera_, &QTimer::timeout, this, &ConferenciaCarcacaDetalhePresenter::proximaLeitura);
    liberacao_.setSingleShot(true);
    liberacao_.setInterval(0);
    connect(&liberacao_, &QTimer::timeout, this, [this] { ui::runGuarded([this] { identificaRetida(); }); });
    mostraCaptions(false);
    connect(&atualizacao_, &QTimer::timeout, this, &ConferenciaCarcacaDetalhePresenter::atualizacaoPeriodica);
    silencio_.setSingleShot(true);
    connect(&silencio_, &QTimer::timeout, this, [this] {
        // No reading for the limit: the weight on screen is no longer confirmable.
        if (estado_ == EstadoPesagem::PesoPronto) {
            transita(EventoPesagem::Desarma);
            atualizaExibicao();
        }
    });
}

ConferenciaCarcacaDetalhePresenter::~ConferenciaCarcacaDetalhePresenter() = default;

ConferenciaCarcacaDetalhePresenter::Retencao::Retencao(ConferenciaCarcacaDetalhePresenter& estacao)
    : estacao_(&estacao) {
    ++estacao_->retencao_;
}

ConferenciaCarcacaDetalhePresenter::Retencao::Retencao(Retencao&& outra) noexcept
    : estacao_(std::exchange(outra.estacao_, nullptr)) {}

ConferenciaCarcacaDetalhePresenter::Retencao::~Retencao() {
    if (estacao_)
        estacao_->liberaRetencao();
}

void ConferenciaCarcacaDetalhePresenter::liberaRetencao() noexcept {
    // The held label is identified from the event loop, once whatever ended the hold has returned;
    // so is a periodic refresh that fell inside the hold.
    if (--retencao_ == 0) {
        if (etiquetaRetida_)
            liberacao_.start();
        if (atualizacaoPendente_)
            atualizacao_.start(0);
    }
}

void ConferenciaCarcacaDetalhePresenter::identificaRetida() {
    if (ocupada() || !etiquetaRetida_)
        return; // a new hold began meanwhile: its end identifies the label
    const EtiquetaRetida retida = std::move(*etiquetaRetida_);
    etiquetaRetida_.reset();
    if (retida.doLeitor) {
        leituraLeitor(retida.texto);
    } else {
        etiqueta_ = retida.texto;
        emit etiquetaAlterada(etiqueta_);
        edtManualIDExit();
    }
}

void ConferenciaCarcacaDetalhePresenter::mostra(const MensagemEstacao& mensagem) {
    const Retencao retencao = retem();
    avisos_->mostraMensagem(mensagem);
}

void ConferenciaCarcacaDetalhePresenter::abre() {
    setTara(contexto_.taraPesagemCarcaca);
    taraAntesManual_.reset(); // the company's default, not a change by hand
    exibicao_.mensagem.clear();
    pesoMinimoNovaPesagem_ = 0;
    pesagemAberta_ = false;
    transita(EventoPesagem::Abre);
    manual_ = contexto_.tipoLeitor == QLatin1String("L");
    if (contexto_.intervaloGradesMs > 0)
        atualizacao_.start(contexto_.intervaloGradesMs);
    LimpaPesagem();
    q_->parametroPesagem.open();
    if (q_->parametroPesagem.isEmpty()) {
        tipoFator_.clear();
        vK_ = 0;
    } else {
        tipoFator_ = q_->parametroPesagem.first(u"tipo_fator").toString();
        vK_ = q_->parametroPesagem.first(u"k").toDouble();
    }
    q_->parametroPesagem.close();
}

void ConferenciaCarcacaDetalhePresenter::btnAbrirPesagemClick() {
    etiqueta_.clear();
    emit etiquetaAlterada(etiqueta_);
    emit focoEtiqueta();
    if (!pesagemAberta_) {
        pesagemAberta_ = true;
        transita(EventoPesagem::AbrePesagem);
        mostraCaptions(false);
        exibicao_.pesoBruto = exibicao_.tara = exibicao_.pesoLiquido = QStringLiteral("0.000");
    } else {
        pesagemAberta_ = false;
        transita(EventoPesagem::EncerraPesagem);
        mostraCaptions(true);
        exibicao_.pesoBruto.clear();
        exibicao_.tara.clear();
        exibicao_.pesoLiquido.clear();
    }
    atualizaExibicao();
    emit estadoAlterado();
}

void ConferenciaCarcacaDetalhePresenter::mostraCaptions(bool desativada) {
    exibicao_.captionAbrirPesagem =
        pesagemAberta_
            ? QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", "F1-E&ncerrar Pesagem")
            : QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", "F1-&Abrir Pesagem");
    if (desativada) {
        exibicao_.pesagemDesativada =
            QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", "Pesagem Desativada");
        exibicao_.captionBruto.clear();
        exibicao_.captionTara.clear();
        exibicao_.captionLiquido.clear();
    } else {
        exibicao_.pesagemDesativada.clear();
        exibicao_.captionBruto =
            QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", "Peso Bruto");
        exibicao_.captionTara = QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", "Tara");
        exibicao_.captionLiquido =
            QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter", "Líquido");
    }
}

void ConferenciaCarcacaDetalhePresenter::traduzTextos() {
    mostraCaptions(!exibicao_.pesagemDesativada.isEmpty());
    atualizaExibicao();
}

void ConferenciaCarcacaDetalhePresenter::setEtiqueta(const QString& texto) {
    etiqueta_ = texto;
}

bool ConferenciaCarcacaDetalhePresenter::Nova_Pesagem() const {
    switch (estado_) {
    case EstadoPesagem::Identificando:
    case EstadoPesagem::Estornando:
        return armada(interrompido_);
    case EstadoPesagem::Confirmando:
        return true; // armed until the confirmation closes
    default:
        return armada(estado_);
    }
}

bool ConferenciaCarcacaDetalhePresenter::transita(EventoPesagem evento) {
    const std::optional<EstadoPesagem> proximo = transicaoPesagem(estado_, evento, interrompido_);
    if (!proximo) {
        qCWarning(lcEstacao).noquote()
            << QStringLiteral("Terminal %1: evento %2 recusado no estado %3")
                   .arg(contexto_.nomeTerminal, QLatin1String(nomeEventoPesagem(evento)),
                        QLatin1String(nomeEstadoPesagem(estado_)));
        return false;
    }
    if (*proximo == EstadoPesagem::Identificando || *proximo == EstadoPesagem::Estornando) {
        if (estado_ != *proximo)
            interrompido_ = estado_;
    }
    estado_ = *proximo;
    exibicao_.confirmaHabilitado = exibicao_.indicadorLigado = estado_ == EstadoPesagem::PesoPronto;
    return true;
}

void ConferenciaCarcacaDetalhePresenter::iniciaEstorno() {
    transita(EventoPesagem::IniciaEstorno);
    emit estadoAlterado();
}

void ConferenciaCarcacaDetalhePresenter::terminaEstorno() {
    transita(EventoPesagem::FimEstorno);
    emit estadoAlterado();
}

void ConferenciaCarcacaDetalhePresenter::fecha() {
    atualizacao_.stop();
    atualizacaoPendente_ = false;
    transita(EventoPesagem::Fecha);
    emit estadoAlterado();
}

void ConferenciaCarcacaDetalhePresenter::setTara(double tara) {
    if (!taraAntesManual_)
        taraAntesManual_ = tara_;
    tara_ = tara;
    // The net always uses the tare field's value: the weight on the scale, read last, less this tare.
    if (ultimaLeitura_ >= 0 && std::isfinite(pesoBrutoAtual_)) {
        pesoLiquidoAtual_ = arredondaMeioAfastadoComFolga(pesoBrutoAtual_ - tara_, 3);
        if (Pesando()) {
            exibePesos(pesoBrutoAtual_, pesoLiquidoAtual_);
            atualizaExibicao();
        }
    }
    emit taraAlterada();
}

int ConferenciaCarcacaDetalhePresenter::LocalizaParametros(double campoChave,
                                                           const QString& colunaRelacionada) {
    db::Query& q = q_->codigoBarras;
    q.bind(u"campo_chave", db::Value::fromNumber(campoChave));
    q.bind(u"coluna_relacionada", colunaRelacionada);
    q.open();
    return q.isEmpty() ? 0 : static_cast<int>(q.first(u"QTD_DIGITOS").toInt());
}

QString ConferenciaCarcacaDetalhePresenter::completaEtiqueta(const QString& digitada) {
    return completaCodigoEtiqueta(digitada, [this](int tamanho) {
        return LocalizaParametros(tamanho, QStringLiteral("NUMERO_CAIXA"));
    });
}

void ConferenciaCarcacaDetalhePresenter::edtManualIDExit() {
    if (etiqueta_.trimmed().isEmpty())
        return;
    if (ocupada()) {
        etiquetaRetida_ = EtiquetaRetida{etiqueta_, false};
        return;
    }
    identificaEtiqueta(manual_);
}

void ConferenciaCarcacaDetalhePresenter::leituraLeitor(const QString& pacote) {
    const QString codBarra = semBrancosNemControles(pacote);
    if (codBarra.isEmpty())
        return;
    if (ocupada()) {
        // Identified once the confirmation, message or dialog in the way has ended.
        etiquetaRetida_ = EtiquetaRetida{codBarra, true};
        return;
    }
    etiquetaRetida_.reset(); // an older held label is replaced by this one
    etiqueta_ = codBarra;
    emit etiquetaAlterada(etiqueta_);
    // The reader's labels are never completed.
    identificaEtiqueta(false);
    exibicao_.mensagem.clear();
    atualizaExibicao();
}

void ConferenciaCarcacaDetalhePresenter::identificaEtiqueta(bool completar) {
    const Retencao retencao = retem();
    try {
        if (completar) {
            const QString completa = completaEtiqueta(etiqueta_);
            if (completa != etiqueta_) {
                etiqueta_ = completa;
                emit etiquetaAlterada(etiqueta_);
            }
        }
        if (!IdentificaCarcaca(etiqueta_)) {
            LimpaPesagem();
            emit focoEtiqueta();
        }
    } catch (const ui::SilentAbort&) {
        limpaEstado();
        throw;
    } catch (...) {
        // A label that cannot be read, or a database error: idle, as after a refusal, and one report
        // while the station's events are held.
        limpaEstado();
        emit focoEtiqueta();
        avisos_->mostraErro(std::current_exception());
    }
}

void ConferenciaCarcacaDetalhePresenter::recusa(const QString& texto, int tamanhoPainel, int tamanhoTexto) {
    etiquetaRecusada_ = true;
    registraRecusa(texto);
    mostra({MensagemEstacao::Forma::VariasLinhas, texto, tamanhoPainel, tamanhoTexto, true});
}

bool ConferenciaCarcacaDetalhePresenter::IdentificaCarcaca(const QString& etiqueta) {
    registraTaraManual();
    etiquetaIdentificada_ = etiqueta;
    etiquetaRecusada_ = false;
    transita(EventoPesagem::Identifica);
    bool aceita = false;
    struct Fim {
        ConferenciaCarcacaDetalhePresenter* p;
        const bool& aceita;
        int excecoes = std::uncaught_exceptions();
        ~Fim() {
            // A refused label, one that could not be read, or a database error, weighs nothing.
            const bool identificada = aceita && !p->erro_ && std::uncaught_exceptions() == excecoes;
            p->transita(identificada ? EventoPesagem::Identificada : EventoPesagem::NaoIdentificada);
            emit p->estadoAlterado();
        }
    } fim{this, aceita};

    const LeituraEtiqueta lida = leEtiqueta(etiqueta);
    if (lida.resultado == LeituraEtiqueta::Resultado::NaoRastreabilidade) {
        recusa(kNovaLinha +
                   QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                               "Operação não permitida! A Etiqueta Lida \"%1\" não é "
                                               "uma etiqueta de Rastreabilidade válida!")
                       .arg(etiquetaLegivel(etiqueta)),
               12, 18);
        return false;
    }
    // A label that cannot be read (too short, a record id or half that is not a number) fails as a
    // conversion (reported by the guard), with a message that names the label and what is wrong.
    if (!lida.erro.isEmpty())
        throw std::invalid_argument(lida.erro.toStdString());
    const double idRegistroAbate = lida.idRegistroAbate;
    const int banda = lida.banda;
    registro_.id_registro_abate = db::Value::fromNumber(idRegistroAbate);
    registro_.banda = banda;
    registro_.EtiquetaLida = etiqueta;

    if (banda != 1 && banda != 2) {
        recusa(kNovaLinha +
                   QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                               "Operação não permitida! Etiqueta inválida, banda não "
                                               "pode ser igual a %1")
                       .arg(banda),
               10, 16);
        return false;
    }

    // The four checks read the half's rows independently of one another: read together, then judged
    // in turn (a refusal stops at its own).
    db::Query& jaLida = q_->jaLida;
    db::Query& linha = q_->linha;
    db::Query& dados = q_->dados;
    db::Query& lote = q_->lote;
    jaLida.bind(u"id_registro_abate", registro_.id_registro_abate).bind(u"banda", banda);
    linha.bind(u"id_registro_abate", registro_.id_registro_abate);
    dados.bind(u"id_registro_abate", registro_.id_registro_abate).bind(u"banda", banda);
    lote.bind(u"id_registro_abate", registro_.id_registro_abate);
    const db::ReadAhead verificacoes{&jaLida, &linha, &dados, &lote};

    jaLida.open();
    if (!jaLida.isEmpty()) {
        const QString texto = recusaJaLida(jaLida);
        jaLida.close();
        recusa(texto, 12, 18);
        return false;
    }
    jaLida.close();

    linha.open();
    if (!linha.isEmpty() && linha.first(u"id_linha_producao").toInt() != contexto_.idLinhaProducao) {
        const QString texto = kNovaLinha + QCoreApplication::translate(
                                               "ConferenciaCarcacaDetalhePresenter",
                                               "Operação não permitida! Esta Etiqueta pertence à linha de "
                                               "produção %1")
                                               .arg(linha.first(u"linha_producao_etiqueta").toString());
        linha.close();
        recusa(texto, 12, 18);
        return false;
    }
    linha.close();

    dados.open();
    if (dados.isEmpty()) {
        dadosEtiqueta_.reset();
        emit dadosEtiquetaAlterados();
        recusa(kNovaLinha +
                   QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                               "Operação não permitida! Etiqueta inválida, carcaça não "
                                               "localizada!"),
               10, 16);
        return false;
    }
    dadosEtiqueta_ =
        DadosEtiqueta{dados.first(u"descricao_especie").toString(), dados.first(u"banda").toInt(),
                      dados.first(u"data_abate").toDateTime(), dados.first(u"id_lote_abate").toInt(),
                      dados.first(u"sequencia_abate").toInt()};
    emit dadosEtiquetaAlterados();

    if (contexto_.bloqueiaQuarteioPesagemConf == 2 && dados.first(u"conferir_pesagem").toInt() == 0) {
        recusa(kNovaLinha +
                   QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                               "Operação não permitida! Etiqueta Lida \"%1\" não foi "
                                               "marcada para conferência, verifique na abertura da "
                                               "câmara!")
                       .arg(etiqueta),
               12, 18);
        return false;
    }
    if (dados.first(u"carcaca_quarteada").toInt() == 1) {
        recusa(kNovaLinha + QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                                        "Operação não permitida! A Carcaça da Etiqueta Lida "
                                                        "\"%1\" foi Quarteada!")
                                .arg(etiqueta),
               12, 18);
        return false;
    }
    if (dados.first(u"carcaca_baixada").toInt() == 1) {
        recusa(kNovaLinha + QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                                        "Operação não permitida! A Carcaça da Etiqueta Lida "
                                                        "\"%1\" foi baixada do estoque!")
                                .arg(etiqueta),
               12, 18);
        return false;
    }

    lote.open();
    if (!lote.isEmpty()) {
        const QString texto =
            kNovaLinha +
            QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                        "Operação não permitida! O lote sequência %1 - %2 do abate "
                                        "de %3 não está encerrado na Pesagem do Abate")
                .arg(lote.first(u"sequencia").toString(), lote.first(u"pecuarista").toString(),
                     lote.first(u"data").toString());
        lote.close();
        recusa(texto, 10, 16);
        return false;
    }
    lote.close();

    // Accepted.
    registro_.id_carcaca_pesagem = dados.first(u"id_carcaca_pesagem");
    registro_.data_conferencia = DataHoraServidor(*database_);
    registro_.nome_terminal = contexto_.nomeTerminal;
    // The stand-in on SQLite keeps its sequences as rows of the plant: a value taken here would be a
    // commit of its own. There the confirmation takes it inside its transaction (grava), so that a
    // confirmed half costs one commit and a failed one leaves the sequence as it was.
    registro_.id_carcaca_pesagem_conferencia =
        sequenciaNaTransacao() ? db::Value()
                               : db::Value::fromNumber(ProximoSequencial(
                                     QString::fromUtf8(pc::kSequenciaConferencia), *database_));
    registro_.pesoQuente = dados.first(u"peso_quente");
    registro_.tara_abate = dados.first(u"tara");
    exibicao_.pesoAbate = formataPeso(registro_.pesoQuente.toDouble());
    ExibePesoAbate(true);
    registro_.fatorCarcaca = contexto_.utilizandoFator ? dados.first(u"fator") : db::Value(0.0);

    const db::Value taraAbate = dados.first(u"tara");
    if (taraAbate.isNull() || taraAbate.toDouble() <= 0) {
        db::Query& tara = q_->tara;
        tara.bind(u"p_id_registro_abate", registro_.id_registro_abate);
        tara.open();
        tara_ = tara.isEmpty() ? contexto_.taraPesagemCarcaca : tara.first(u"tara").toDouble();
        tara.close();
        taraEditavel_ = true;
    } else {
        tara_ = taraAbate.toDouble();
        taraEditavel_ = false;
    }
    emit taraAlterada();
    atualizaExibicao();
    aceita = true;
    return true;
}

void ConferenciaCarcacaDetalhePresenter::LeituraGenerica(const LeituraBalanca& leitura) {
    // Nothing is weighed behind a message or a dialog of the station.
    if (!comMeia(estado_) || ocupada())
        return;
    // A string the parser could not read carries a kept weight: neither fresh nor confirmable. A
    // leading minus sign is read by the station itself (a weight below zero).
    if (!leitura.lida && !leitura.negativa)
        return;
    const qint64 chegada = relogio_();
    if (contexto_.tempoEspera <= 0 && !fila_) {
        processaLeitura(leitura, chegada);
        return;
    }
    // Only the newest reading waits. One that is dropped still counts for what the scale did: a
    // weight that fell to the new-weighing minimum (the half taken off) re-arms the station when
    // its successor is processed.
    const bool passouPeloMinimo = fila_ && (fila_->passouPeloMinimo || voltouAoMinimo(fila_->leitura));
    fila_ = LeituraPendente{leitura, chegada, passouPeloMinimo};
    if (!espera_.isActive())
        espera_.start(std::max(contexto_.tempoEspera, 0));
}

void ConferenciaCarcacaDetalhePresenter::proximaLeitura() {
    if (!fila_)
        return;
    const LeituraPendente pendente = *fila_;
    fila_.reset();
    // A reading that waited while the half was confirmed, reset or held belongs to no half.
    if (!comMeia(estado_) || ocupada())
        return;
    if (pendente.passouPeloMinimo && estado_ == EstadoPesagem::AguardandoZero) {
        transita(EventoPesagem::RetornoAoZero);
        emit estadoAlterado();
    }
    processaLeitura(pendente.leitura, pendente.chegada);
}

bool ConferenciaCarcacaDetalhePresenter::voltouAoMinimo(const LeituraBalanca& leitura) const {
    if (estado_ != EstadoPesagem::AguardandoZero)
        return false;
    try {
        const double bruto = brutoDaLeitura(leitura);
        if (!std::isfinite(bruto))
            return false;
        return leitura.estavel ? bruto <= pesoMinimoNovaPesagem_ : bruto < pesoMinimoNovaPesagem_;
    } catch (const std::exception&) {
        return false; // the reading that replaces it reports the failure
    }
}

double ConferenciaCarcacaDetalhePresenter::brutoDaLeitura(const LeituraBalanca& leitura) const {
    const double bruto = leitura.negativa ? -std::fabs(leitura.peso) : leitura.peso;
    const double fator = registro_.fatorCarcaca.isNull() ? 0 : registro_.fatorCarcaca.toDouble();
    return calculo_peso::aplicaFator(bruto, tipoFator_, fator, registro_.pesoQuente.toDouble(),
                                     registro_.tara_abate.toDouble(), vK_, contexto_.numeroDecimais);
}

bool ConferenciaCarcacaDetalhePresenter::leituraRecente() const {
    if (ultimaLeitura_ < 0)
        return false;
    return contexto_.limiteLeituraMs <= 0 || relogio_() - ultimaLeitura_ <= contexto_.limiteLeituraMs;
}

void ConferenciaCarcacaDetalhePresenter::exibePesos(double bruto, double liquido) {
    exibicao_.pesoBruto = formataPeso(bruto);
    exibicao_.tara = QLatin1Char('-') + formataPeso(tara_);
    exibicao_.pesoLiquido = formataPeso(liquido);
    exibicao_.liquidoVermelho = !registro_.pesoQuente.isNull() &&
                                arredondaMeioAfastadoComFolga(liquido, 3) >
                                    arredondaMeioAfastadoComFolga(registro_.pesoQuente.toDouble(), 3);
}

void ConferenciaCarcacaDetalhePresenter::processaLeitura(const LeituraBalanca& leitura, qint64 chegada) {
    try {
        const double bruto = brutoDaLeitura(leitura);
        const double liquido = arredondaMeioAfastadoComFolga(bruto - tara_, 3);
        if (!std::isfinite(bruto) || !std::isfinite(liquido)) {
            // No weight (a decimals setting out of range, a factor that divides by zero): never shown
            // as one, never confirmable.
            pesoLiquidoAtual_ = 0;
            pesoBrutoAtual_ = std::numeric_limits<double>::quiet_NaN();
            transita(EventoPesagem::Desarma);
            exibicao_.pesoBruto = exibicao_.pesoLiquido = QStringLiteral("-----");
            exibicao_.liquidoVermelho = false;
            atualizaExibicao();
            return;
        }
        pesoLiquidoAtual_ = liquido;
        pesoBrutoAtual_ = bruto;
        // The reading's age counts from its arrival, not from the end of its wait.
        ultimaLeitura_ = chegada;
        if (contexto_.limiteLeituraMs > 0) {
            const qint64 restante = contexto_.limiteLeituraMs - (relogio_() - chegada);
            silencio_.start(static_cast<int>(std::clamp<qint64>(restante, 0, contexto_.limiteLeituraMs)));
        }
        exibePesos(bruto, liquido);

        if (leitura.estavel) {
            if (estado_ == EstadoPesagem::AguardandoZero && bruto <= pesoMinimoNovaPesagem_) {
                transita(EventoPesagem::RetornoAoZero);
                emit estadoAlterado();
            }
            if (bruto <= 0) {
                exibePesos(bruto, liquido);
            } else if (estado_ == EstadoPesagem::AguardandoZero || bruto < pesoMinimoNovaPesagem_ ||
                       !leituraRecente()) {
                transita(EventoPesagem::Desarma);
            } else {
                transita(EventoPesagem::PesoConfirmavel);
                atualizaExibicao();
                if (pesagemAutomatica_)
                    btnConfirmaClick();
                return;
            }
        } else {
            if (estado_ == EstadoPesagem::AguardandoZero && bruto < pesoMinimoNovaPesagem_) {
                transita(EventoPesagem::RetornoAoZero);
                emit estadoAlterado();
            }
            transita(EventoPesagem::Desarma);
        }
        atualizaExibicao();
    } catch (const std::exception& e) {
        mostra({MensagemEstacao::Forma::CaixaErro,
                QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                            "Erro na Rotina de Pesagem Genérica. Erro:%1")
                    .arg(db::errorText(e)),
                0, 0, false});
    }
}

void ConferenciaCarcacaDetalhePresenter::btnConfirmaClick() {
    if (estado_ != EstadoPesagem::PesoPronto)
        return;
    if (!leituraRecente()) {
        // A weight from a silent scale is never confirmed.
        transita(EventoPesagem::Desarma);
        atualizaExibicao();
        return;
    }
    // Device events wait until the confirmation and its messages have ended.
    const Retencao retencao = retem();
    transita(EventoPesagem::Confirma);
    emit estadoAlterado();
    struct Fim {
        ConferenciaCarcacaDetalhePresenter* p;
        ~Fim() {
            p->transita(EventoPesagem::FimConfirmacao);
            emit p->estadoAlterado();
        }
    } fim{this};
    try {
        confirma();
    } catch (...) {
        // Idle, as after a refused label; the caller reports the error.
        etiqueta_.clear();
        emit etiquetaAlterada(etiqueta_);
        limpaEstado();
        throw;
    }
}

void ConferenciaCarcacaDetalhePresenter::confirma() {
    // The confirmation's own copies, taken before any of its messages.
    const QString etiqueta = etiqueta_;
    const double pesoLiquido = pesoLiquidoAtual_;
    const double tara = tara_;
    pesoBrutoConfirmado_ = pesoBrutoAtual_;
    taraConfirmada_ = tara;
    idadeLeituraConfirmada_ = ultimaLeitura_ < 0 ? -1 : relogio_() - ultimaLeitura_;
    registraTaraManual();

    erro_ = false;
    erroCodigoBarras_ = false;
    if (tara < 0) {
        mostraRecusa({MensagemEstacao::Forma::UmaLinha,
                      QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                                  "Valor Tara (%1) não pode ser menor que zero!")
                          .arg(calculo_peso::formataMilhar(tara, 2)),
                      12, 0, false});
        erro_ = true;
    }
    if (!erro_ && etiqueta.trimmed().isEmpty()) {
        mostraRecusa({MensagemEstacao::Forma::UmaLinha,
                      QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                                  "É necessário informar o Código de Barras!"),
                      24, 0, false});
        erro_ = true;
        erroCodigoBarras_ = true;
    }
    if (!erro_ && !(std::isfinite(pesoLiquido) && pesoLiquido > 0)) {
        mostraRecusa({MensagemEstacao::Forma::Padrao,
                      QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                                  "Peso Zerado(0)!\rPeso Inválido!!"),
                      24, 0, true});
        erro_ = true;
    }
    if (!erro_ && !IdentificaCarcaca(etiqueta))
        erro_ = true;
    // The half as this identification found it: nothing that arrives during the messages below
    // changes what is stored.
    const TCarcacaPesagemConferencia meia = registro_;

    // Weights compare to the gram: a net computed as 131.40000000000001 is the hot weight 131.400.
    QString situacao = QStringLiteral("L");
    if (!meia.pesoQuente.isNull() &&
        pesoLiquido > arredondaMeioAfastadoComFolga(meia.pesoQuente.toDouble(), 3)) {
        mostra({MensagemEstacao::Forma::VariasLinhas,
                kNovaLinha +
                    QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                                "Atenção! Carcaça com peso frio maior que o peso de abate! A "
                                                "mesma não será liberada!"),
                12, 18, false});
        situacao = QStringLiteral("P");
    }

    // No confirmation runs while the reversal does (the state does not allow it), so the close
    // always runs: disarmed (the end of the confirmation leaves the station idle and disarmed), the
    // OK sound, the label field cleared.
    std::optional<db::Value> gravada;
    if (!erro_)
        gravada = grava(meia, pesoLiquido, etiqueta, situacao);

    avisos_->somOK();
    etiqueta_.clear();
    emit etiquetaAlterada(etiqueta_);
    if (erroCodigoBarras_ || (etiquetaEditavel() && contexto_.tipoLeitor == QLatin1String("L")))
        emit focoEtiqueta();
    if (gravada) {
        // The grids take only what this weighing changed.
        limpaEstado();
        atualizaGradesAposConfirmacao(*gravada);
    } else {
        LimpaPesagem();
    }
}

std::optional<db::Value> ConferenciaCarcacaDetalhePresenter::grava(TCarcacaPesagemConferencia meia,
                                                                   double peso, const QString& etiqueta,
                                                                   const QString& situacao) {
    db::Connection& conexao = database_->connection();
    QString mensagemLinha;
    std::optional<QString> jaConferida;
    try {
        // A transaction of its own, or a savepoint inside one that was open before (the host's): the
        // confirmation ends only what it began. Rolled back at the end of the block on a failure,
        // before the message: a modal message never holds the half's lock. Held for the whole block,
        // so that no other thread's statement lands inside it.
        const auto exclusivo = database_->exclusivo();
        db::Transaction transacao(conexao, db::TransactionMode::Write);
        // The half is locked for this transaction; a station that stored it meanwhile is seen here.
        q_->bloqueio.bind(u"id_registro_abate", meia.id_registro_abate);
        q_->bloqueio.open();
        q_->bloqueio.close();
        db::Query& jaLida = q_->jaLida;
        jaLida.bind(u"id_registro_abate", meia.id_registro_abate).bind(u"banda", meia.banda);
        jaLida.open();
        if (!jaLida.isEmpty()) {
            jaConferida = recusaJaLida(jaLida);
            jaLida.close();
            transacao.rollback();
        } else {
            jaLida.close();
            if (meia.id_carcaca_pesagem_conferencia.isNull())
                meia.id_carcaca_pesagem_conferencia = db::Value::fromNumber(
                    ProximoSequencial(QString::fromUtf8(pc::kSequenciaConferencia), *database_));
            meia.peso = peso;
            db::Query& g = q_->grava;
            g.bind(u"id_carcaca_pesagem_conferencia", meia.id_carcaca_pesagem_conferencia)
                .bind(u"id_carcaca_pesagem", meia.id_carcaca_pesagem)
                .bind(u"id_registro_abate", meia.id_registro_abate)
                .bind(u"banda", meia.banda)
                .bind(u"data_conferencia", meia.data_conferencia)
                .bind(u"peso_conferencia", meia.peso)
                .bind(u"nome_terminal", meia.nome_terminal)
                .bind(u"etiqueta_rastreabilidade", meia.EtiquetaLida)
                .bind(u"situacao", situacao);
            g.exec();
            mensagemLinha =
                QCoreApplication::translate("ConferenciaCarcacaDetalhePresenter",
                                            "Etiqueta : %1. Peso Liquido: %2, Gravada com Sucesso")
                    .arg(etiqueta, QString::number(arredondaMeioAfastadoComFolga(peso, 2), 'f', 2));
            transacao.commit();
        }
    } catch (const std::exception& e) {
        erro_ = true;
        qCWarning(lcEstacao).noquote() << QStringLiteral("Terminal %1: pesagem de %2 não gravada: %3")
                                              .arg(contexto_.nomeTerminal, etiqueta, db::errorText(e));
        mostraRecusa({MensagemEstacao::Forma::Padrao, db::errorText(e), 12, 0, true});
        LimpaPesagem();
        return std::nullopt;
    }
    if (jaConferida) {
        erro_ = true;
        recusa(*jaConferida, 12, 18);
        return std::nullopt;
    }
    registraConfirmacao(meia, situacao); // before the station shows it stored
    exibicao_.mensagem = mensagemLinha;
    atualizaExibicao();
    emit pesagemGravada(meia.EtiquetaLida.toString(), meia.peso.toDouble(), situacao);
    return meia.id_carcaca_pesagem_conferencia;
}

bool ConferenciaCarcacaDetalhePresenter::sequenciaNaTransacao() const {
    return database_->connection().backend() == db::Backend::SQLite;
}

void ConferenciaCarcacaDetalhePresenter::LimpaPesagem() {
    // The state first: a refresh that fails leaves the station idle and usable.
    limpaEstado();
    Atualiza_Grids();
}

void ConferenciaCarcacaDetalhePresenter::limpaEstado() {
    registro_.limpa();
    fila_.reset();
    espera_.stop();
    silencio_.stop();
    if (dadosEtiqueta_) {
        dadosEtiqueta_.reset();
        emit dadosEtiquetaAlterados();
    }
    erro_ = false;
    transita(EventoPesagem::Reinicia);
    mostraCaptions(false);
    exibicao_.pesoBruto = exibicao_.tara = exibicao_.pesoLiquido = QStringLiteral("0.000");
    exibicao_.liquidoVermelho = false;
    exibicao_.mensagem.clear();
    ExibePesoAbate(false);
    emit estadoAlterado();
    if (manual_ && contexto_.tipoLeitor == QLatin1String("L") && etiquetaEditavel())
        emit focoEtiqueta();
}

qint64 ConferenciaCarcacaDetalhePresenter::limitePesagens() const {
    const int exibir = contexto_.ultimasConferenciasCarcacas;
    return exibir == 1   ? std::max<qint64>(contexto_.quantidadePesagensExibicao, 0)
           : exibir == 0 ? std::numeric_limits<qint64>::max()
                         : 0;
}

QString ConferenciaCarcacaDetalhePresenter::doDia(const char* sql) const {
    // The statements of the station's day: a new day prepares them anew.
    const db::Dialect& dialeto = database_->connection().dialect();
    const QDate dia = contexto_.dataConferencia;
    return QString::fromUtf8(sql).arg(dialeto.dayStartLiteral(dia), dialeto.dayStartLiteral(dia.addDays(1)));
}

void ConferenciaCarcacaDetalhePresenter::Atualiza_Grids() {
    leGrades();
    emit gradesAtualizadas();
}

void ConferenciaCarcacaDetalhePresenter::leGrades() {
    // The period of the whole re-read counts from the last one.
    if (atualizacao_.isActive())
        atualizacao_.start(contexto_.intervaloGradesMs);
    atualizacaoPendente_ = false;
    ++releiturasGrades_;
    const int exibir = contexto_.ultimasConferenciasCarcacas;
    const qint64 limite = limitePesagens();
    const db::Dialect& dialeto = database_->connection().dialect();

    db::Query& p = q_->pesagens;
    p.setSql(dialeto.limitRows(doDia(pc::kQ_PesagemConferenciaAbate).arg(QString()), limite));
    p.bind(u"id_linha_producao", contexto_.idLinhaProducao).bind(u"exibir_ultimas_pesagens", exibir);
    p.open();
    pesagens_.clear();
    const db::ResultSet& rp = p.result();
    for (int r = 0; r < rp.rowCount(); ++r)
        pesagens_.push_back(linhaPesagem(rp, r));
    p.close();

    // The summary one slaughter day at a time, oldest first; each day's rows come by chamber. The
    // lots' dates are taken by their day, whatever form they are stored in (with a time, fractions
    // of a second, or a date alone), and each day's lots are reached by the day's range.
    db::Query& d = q_->datasResumo;
    d.setSql(doDia(pc::kQ_DatasResumoCamara));
    d.bind(u"id_linha_producao", contexto_.idLinhaProducao);
    d.open();
    std::set<QDate> diasAbate;
    for (int r = 0; r < d.result().rowCount(); ++r) {
        const QDate diaAbate = d.result().at(r, u"data_abate").toDateTime().date();
        if (diaAbate.isValid())
            diasAbate.insert(diaAbate);
    }
    d.close();
    auto& porDia = q_->resumoPorDia;
    for (auto it = porDia.begin(); it != porDia.end();)
        it = diasAbate.count(it->first) ? std::next(it) : porDia.erase(it);
    resumo_.clear();
    diasResumo_ = diasAbate;
    for (const QDate& diaAbate : diasAbate) {
        std::unique_ptr<db::Query>& s = porDia[diaAbate];
        if (!s)
            s = std::make_unique<db::Query>(database_->connection());
        s->setSql(doDia(pc::kQ_ResumoCamara)
                      .arg(dialeto.dayStartLiteral(diaAbate), dialeto.dayStartLiteral(diaAbate.addDays(1))));
        s->bind(u"id_linha_producao", contexto_.idLinhaProducao);
        s->open();
        const db::ResultSet& rs = s->result();
        for (int r = 0; r < rs.rowCount(); ++r)
            resumo_.push_back({db::wallClock(diaAbate), rs.at(r, u"codigo_camara").toString(),
                               rs.at(r, u"descricao_camara").toString(),
                               rs.at(r, u"cabecas_camara").toDouble(),
                               rs.at(r, u"cabecas_pesadas").toDouble(), opcional(rs.at(r, u"restantes")),
                               opcional(rs.at(r, u"conferir"))});
        s->close();
    }
}

void ConferenciaCarcacaDetalhePresenter::atualizaGradesAposConfirmacao(const db::Value& id) {
    // The weighing's three reads by its id (its latest-weighings row, its slaughter date, its chamber
    // line) go out together.
    const qint64 limite = limitePesagens();
    db::Query& u = q_->umaPesagem;
    if (limite > 0) {
        u.setSql(
            doDia(pc::kQ_PesagemConferenciaAbate).arg(QString::fromUtf8(pc::kFiltroUmaPesagemConferencia)));
        u.bind(u"id_carcaca_pesagem_conferencia", id)
            .bind(u"id_linha_producao", contexto_.idLinhaProducao)
            .bind(u"exibir_ultimas_pesagens", contexto_.ultimasConferenciasCarcacas);
    }
    db::Query& d = q_->dataResumoDaConferencia;
    d.setSql(doDia(pc::kQ_DataResumoDaConferencia));
    d.bind(u"id_carcaca_pesagem_conferencia", id).bind(u"id_linha_producao", contexto_.idLinhaProducao);
    db::Query& c = q_->resumoDaConferencia;
    c.setSql(doDia(pc::kQ_ResumoCamaraDaConferencia));
    c.bind(u"id_carcaca_pesagem_conferencia", id).bind(u"id_linha_producao", contexto_.idLinhaProducao);
    const db::ReadAhead leituras{limite > 0 ? &u : nullptr, &d, &c};

    if (limite > 0) {
        u.open();
        if (!u.isEmpty()) {
            // Newest first by id, as the day's read orders them.
            PesagemConferenciaLinha linha = linhaPesagem(u.result(), 0);
            const auto antes = std::find_if(pesagens_.begin(), pesagens_.end(), [&](const auto& l) {
                return l.idCarcacaPesagemConferencia <= linha.idCarcacaPesagemConferencia;
            });
            if (antes != pesagens_.end() &&
                antes->idCarcacaPesagemConferencia == linha.idCarcacaPesagemConferencia)
                *antes = std::move(linha);
            else
                pesagens_.insert(antes, std::move(linha));
            if (static_cast<qint64>(pesagens_.size()) > limite)
                pesagens_.resize(static_cast<size_t>(limite));
        }
        u.close();
    }
    if (!somaAoResumo()) {
        Atualiza_Grids();
        return;
    }
    emit gradesAtualizadas();
}

bool ConferenciaCarcacaDetalhePresenter::somaAoResumo() {
    // A slaughter day new to the summary brings lines the summary shown does not have.
    db::Query& d = q_->dataResumoDaConferencia;
    d.open();
    const QDate diaNovo = d.isEmpty() ? QDate() : d.first(u"data_abate").toDateTime().date();
    d.close();
    if (diaNovo.isValid() && !diasResumo_.count(diaNovo))
        return false;

    db::Query& c = q_->resumoDaConferencia;
    c.open();
    const bool conta = !c.isEmpty();
    const QDate dia = conta ? c.first(u"data_abate").toDateTime().date() : QDate();
    const QString camara = conta ? c.first(u"codigo_camara").toString() : QString();
    const QString descricao = conta ? c.first(u"descricao_camara").toString() : QString();
    c.close();
    // Counted on a day the summary does not show, or nowhere: nothing changes.
    if (!conta || !dia.isValid() || !diasResumo_.count(dia))
        return true;
    const auto linha = std::find_if(resumo_.begin(), resumo_.end(), [&](const ResumoCamaraLinha& l) {
        return l.dataAbate.date() == dia && l.codigoCamara == camara && l.descricaoCamara == descricao;
    });
    // The chamber's first checked half of the day: its line appears with counts read whole.
    if (linha == resumo_.end())
        return false;
    linha->cabecasPesadas += 1;
    if (linha->restantes)
        *linha->restantes -= 1;
    return true;
}

void ConferenciaCarcacaDetalhePresenter::atualizacaoPeriodica() {
    if (ocupada() || Estorno()) {
        // A message, a dialog or the confirmation is running: once it ends.
        atualizacaoPendente_ = true;
        atualizacao_.start(contexto_.intervaloGradesMs);
        return;
    }
    // Shown again only when something changed: the grids keep their selection and scrolling.
    std::vector<PesagemConferenciaLinha> pesagens = pesagens_;
    std::vector<ResumoCamaraLinha> resumo = resumo_;
    try {
        leGrades();
        if (pesagens != pesagens_ || resumo != resumo_)
            emit gradesAtualizadas();
    } catch (const std::exception& e) {
        // The grids keep what they show; the next period tries again.
        pesagens_ = std::move(pesagens);
        resumo_ = std::move(resumo);
        qCWarning(lcEstacao).noquote() << QStringLiteral("Terminal %1: grades não atualizadas: %2")
                                              .arg(contexto_.nomeTerminal, db::errorText(e));
    }
}

void ConferenciaCarcacaDetalhePresenter::ExibePesoAbate(bool exibir) {
    exibicao_.pesoAbateVisivel = contexto_.exibirPesoAbate == 1 && exibir;
    atualizaExibicao();
}

bool ConferenciaCarcacaDetalhePresenter::PermiteSegundaVia(const QString& usuario) {
    db::Query& q = q_->segundaVia;
    q.bind(u"usuario", usuario);
    q.open();
    const bool permitido = !q.isEmpty() && q.first(u"permite_impressao_2_via").toInt() == 1;
    q.close();
    return permitido;
}
