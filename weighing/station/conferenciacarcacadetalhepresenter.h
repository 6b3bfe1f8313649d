#pragma once

#include "station/avisosestacao.h"
#include "station/estadopesagem.h"
#include "station/leiturabalanca.h"
#include "station/tcarcacapesagemconferencia.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Database;
class TrilhaAuditoria;

// What the weighing station reads from the check list and the terminal's parametrization when it
// opens. Null database values are given as 0.
struct ContextoEstacao {
    qint64 idLinhaProducao = 0;
    qint64 codigoEmpresa = 0;
    QDate dataConferencia;
    QString nomeTerminal;         // NomeEstacao
    bool utilizandoFator = false; // the check list's factor switch
    // Company parameters (Q_Parametros of the check list).
    double taraPesagemCarcaca = 0;
    int ultimasConferenciasCarcacas = 0;
    int quantidadePesagensExibicao = 0;
    int exibirPesoAbate = 0;
    int bloqueiaQuarteioPesagemConf = 0;
    // Peripheral parametrization.
    QString tipoLeitor;     // "S" serial reader, "L" typed labels
    int tempoEspera = 0;    // milliseconds waited before each scale reading is processed
    int numeroDecimais = 3; // decimals of the factor's expected weight
    // A weight read longer ago than this is never confirmable (a frozen display or a silent scale);
    // 0 or less: no limit.
    int limiteLeituraMs = 2000;
    // The grids are read whole every this many milliseconds (other stations' weighings appear
    // within it); 0 or less: only at opening, after a refusal and after a reversal.
    int intervaloGradesMs = 5000;
};

// Details of the identified half (Q_DadosEtiqueta) shown in the label group.
struct DadosEtiqueta {
    QString descricaoEspecie;
    qint64 banda = 0;
    QDateTime dataAbate;
    qint64 idLoteAbate = 0;
    qint64 sequenciaAbate = 0;
};

// One row of the latest check weighings, newest first.
struct PesagemConferenciaLinha {
    qint64 idCarcacaPesagemConferencia = 0;
    QDateTime dataAbate;
    qint64 idEspecieGado = 0;
    QString descricaoEspecie;
    qint64 numeroLote = 0;
    qint64 sequencia = 0;
    qint64 banda = 0;
    QString etiquetaRastreabilidade;
    double pesoConferencia = 0;
    bool pesoFrioMaior = false;
    QString situacao; // "Liberada" / "Pendente"

    friend bool operator==(const PesagemConferenciaLinha&, const PesagemConferenciaLinha&) = default;
};

// One row of the chamber summary, by slaughter date then chamber code. `conferir` and `restantes`
// are null when no source gave a count to check.
struct ResumoCamaraLinha {
    QDateTime dataAbate;
    QString codigoCamara;
    QString descricaoCamara;
    double cabecasCamara = 0;
    double cabecasPesadas = 0;
    std::optional<double> restantes;
    std::optional<double> conferir;

    friend bool operator==(const ResumoCamaraLinha&, const ResumoCamaraLinha&) = default;
};

// What the weighing panel shows. Captions and messages are in the screen language in force when they
// were set (the defaults are the Portuguese source texts).
struct ExibicaoPesagem {
    QString captionBruto = QStringLiteral("Peso Bruto");
    QString captionTara = QStringLiteral("Tara");
    QString captionLiquido = QStringLiteral("Líquido");
    QString pesoBruto = QStringLiteral("0.000");
    QString tara = QStringLiteral("0.000");
    QString pesoLiquido = QStringLiteral("0.000");
    bool liquidoVermelho = false;
    QString pesagemDesativada; // "Pesagem Desativada" while the weighing is closed after F1
    bool confirmaHabilitado = false;
    bool indicadorLigado = false;
    QString mensagem; // lblMensagem
    bool pesoAbateVisivel = false;
    QString pesoAbate; // lblPesoAbate
    QString captionAbrirPesagem = QStringLiteral("F1-&Abrir Pesagem");

    friend bool operator==(const ExibicaoPesagem&, const ExibicaoPesagem&) = default;
};

// The weighing station's logic without a window (TF_PesagemConferenciaCarcacaDetalhe): identification
// of a half by its label, the scale readings with factor, tare and the weight interlock, the
// confirmation that stores the check weighing, the reset between halves and both progress grids.
// Its creator gives it the database, the context of the check list and the screen's messages; the
// form shows what it exposes and calls its handlers. Everything runs on one thread.
class ConferenciaCarcacaDetalhePresenter : public QObject {
    Q_OBJECT
  public:
    // A clock in milliseconds (monotonic); tests pass their own.
    using Relogio = std::function<qint64()>;

    ConferenciaCarcacaDetalhePresenter(Database& database, ContextoEstacao contexto, AvisosEstacao& avisos,
                                       QObject* parent = nullptr, Relogio relogio = {});
    ~ConferenciaCarcacaDetalhePresenter() override;

    Database& database() const { return *database_; }
    const ContextoEstacao& contexto() const { return contexto_; }

    // The station's opening: tare := the company's default, weighing closed, reset, then the factor
    // kind and K constant of the weighing.
    void abre();

    // F1: opens the weighing (armed without a return to zero) or closes it (disarmed, display blank).
    void btnAbrirPesagemClick();
    bool pesagemAberta() const { return pesagemAberta_; }

    // The label field (edtManualID) and the manual ID mode (chkManual).
    void setEtiqueta(const QString& texto);
    const QString& etiqueta() const { return etiqueta_; }
    void setManual(bool manual) { manual_ = manual; }
    bool manual() const { return manual_; }
    // Whether the label field takes typing: manual ID mode while the weighing is open.
    bool etiquetaEditavel() const { return manual_ && pesagemAberta_; }

    // Leaving the label field: completion of a short typed label, then the identification; a refused
    // label resets the station. A label that cannot be read or a database error resets the station
    // as a refusal does and is reported through AvisosEstacao::mostraErro. While the station is held
    // the label is held instead (see Retencao).
    void edtManualIDExit();
    // A framed packet of the serial reader: trimmed, put into the label field and identified; the
    // message line is cleared. Failures and holding as for edtManualIDExit.
    void leituraLeitor(const QString& pacote);

    // Holds the station's device events while it lasts: the station shows a message, runs a
    // confirmation, or its form shows a modal dialog (reversal, password, second copy). Meanwhile
    // scale readings are not processed (so no confirmation runs behind a dialog) and a label read or
    // typed is held, the newest replacing an older one; when the last hold ends, the held label is
    // identified from the event loop. Holds nest; each must end before the presenter goes.
    class Retencao {
      public:
        explicit Retencao(ConferenciaCarcacaDetalhePresenter& estacao);
        ~Retencao();
        Retencao(Retencao&& outra) noexcept;
        Retencao(const Retencao&) = delete;
        Retencao& operator=(const Retencao&) = delete;
        Retencao& operator=(Retencao&&) = delete;

      private:
        ConferenciaCarcacaDetalhePresenter* estacao_;
    };
    [[nodiscard]] Retencao retem() { return Retencao(*this); }
    // Whether a hold is in force.
    bool ocupada() const { return retencao_ > 0; }
    // The label waiting for the hold to end (empty when none).
    QString etiquetaRetida() const { return etiquetaRetida_ ? etiquetaRetida_->texto : QString(); }

    // Reopens the barcode layout of codes of length `campoChave` (item `colunaRelacionada`, or every
    // item when empty) and returns QTD_DIGITOS of its first item (0 when there is none).
    int LocalizaParametros(double campoChave, const QString& colunaRelacionada);
    // The label as the completion rule leaves it (typed text shorter than 16 characters, not "PA").
    QString completaEtiqueta(const QString& digitada);

    // The identification of a half by its label. Returns whether it was accepted; a refusal has shown
    // its message. A label whose record id or half cannot be read throws, and so does a database
    // error; Pesando then stays false.
    bool IdentificaCarcaca(const QString& etiqueta);
    bool etiquetaRecusada() const { return etiquetaRecusada_; }
    const TCarcacaPesagemConferencia& CarcacaPesagemConferencia() const { return registro_; }
    // Details of the identified half; none while no half is identified.
    const std::optional<DadosEtiqueta>& dadosEtiqueta() const { return dadosEtiqueta_; }

    // Tare field (edtTara) and whether it takes typing.
    void setTara(double tara);
    double tara() const { return tara_; }
    bool taraEditavel() const { return taraEditavel_; }
    void setPesagemAutomatica(bool automatica) { pesagemAutomatica_ = automatica; }
    bool pesagemAutomatica() const { return pesagemAutomatica_; }

    // One scale reading, stamped with the clock as it arrives. Ignored while no half is identified,
    // while the station is held (ocupada()), and when the parser could not read it (not `lida`, and
    // no leading minus sign); otherwise processed after TempoEspera milliseconds without blocking, or
    // at once when it is 0. At most one reading waits: a newer one replaces it (its stability was
    // computed as it arrived), so the display never falls behind a scale that sends faster than the
    // wait, and the waiting one is processed when the wait that began first ends.
    void LeituraGenerica(const LeituraBalanca& leitura);
    // Readings waiting for their TempoEspera (0 or 1).
    int leiturasPendentes() const { return fila_ ? 1 : 0; }

    // The confirmation (button, F5, or automatic): checks, identification again, released or pending,
    // the insert in one transaction that locks the half, the OK sound and the reset. Runs only while
    // a confirmable weight is offered (PesoPronto) and the weight is fresh, so never inside another
    // confirmation nor during the reversal.
    // It works on its own copies of the label, the weight and the identified half, taken before any
    // of its messages, and holds the station's device events while it runs (Retencao). An error that
    // escapes it (the identification's, a refresh's) leaves the station idle before it goes on.
    void btnConfirmaClick();
    bool confirmando() const { return estado_ == EstadoPesagem::Confirmando; }

    // Reset between halves: grids refreshed, record null, flags false, display zeroed. After a stored
    // confirmation the grids take only what it changed (the new weighing's row, its chamber line),
    // which gives what a whole re-read would; a day or chamber line new to the summary is read whole.
    void LimpaPesagem();
    // Reads the latest weighings and the chamber summary whole: at opening, after a refusal or a
    // reversal, and every ContextoEstacao::intervaloGradesMs (skipped while the station is held,
    // and then run when the hold ends; a failure is logged and the grids keep what they show).
    void Atualiza_Grids();
    // How many times the grids were read whole since the presenter was made.
    int releiturasGrades() const { return releiturasGrades_; }
    // Whether a period's whole read fell inside a hold and waits for its end.
    bool atualizacaoPendente() const { return atualizacaoPendente_; }
    const std::vector<PesagemConferenciaLinha>& pesagens() const { return pesagens_; }
    const std::vector<ResumoCamaraLinha>& resumoCamara() const { return resumo_; }
    // Shows the hot weight when the company parameters allow and `exibir` is true.
    void ExibePesoAbate(bool exibir);

    // Whether `usuario` may print the second copy of the hock label.
    bool PermiteSegundaVia(const QString& usuario);

    const ExibicaoPesagem& exibicao() const { return exibicao_; }
    // Puts the panel's captions (the F1 button's, the weights', "Pesagem Desativada") in the screen
    // language in force; the form calls it when the language changes.
    void traduzTextos();
    double pesoLiquidoAtual() const { return pesoLiquidoAtual_; }
    const QString& tipoFator() const { return tipoFator_; }
    double k() const { return vK_; }

    // The audit trail (conferenciacarcacadetalhepresenter_trilha.cpp). The station records in it every
    // stored weighing ("confirmacao", before it shows it stored), every refusal ("recusa", with its
    // text), every tare changed by hand ("tara_manual"); the reversal records "estorno". The
    // terminal and the session's user go with each event. None given: nothing recorded. Its creator
    // owns it and keeps it while the presenter lives.
    void setTrilha(TrilhaAuditoria* trilha) { trilha_ = trilha; }
    TrilhaAuditoria* trilha() const { return trilha_; }
    // Records `evento` with `campos` plus "terminal" and "usuario".
    void registraEvento(const QString& evento, QJsonObject campos);
    // A tare typed by hand since the last record: recorded as "tara_manual" (previous and new tare).
    // The form calls it when the tare field is left; a confirmation or an identification calls it too.
    void registraTaraManual();

    // The weighing's state (estadopesagem.h); every change goes through the transition table.
    EstadoPesagem estado() const { return estado_; }
    // The station's flags, read from the state: a half identified and weighed (readings are
    // processed; also while it is confirmed), armed for a new weighing, the reversal running.
    bool Pesando() const { return comMeia(estado_) || estado_ == EstadoPesagem::Confirmando; }
    bool Nova_Pesagem() const;
    bool Estorno() const { return estado_ == EstadoPesagem::Estornando; }
    // Results of the current confirmation: an error found, the label field empty.
    bool erro() const { return erro_; }
    bool erro_codigo_barras() const { return erroCodigoBarras_; }
    // The reversal's OK runs between these: readings are ignored meanwhile, and the station weighs
    // again afterwards (its form resets it next).
    void iniciaEstorno();
    void terminaEstorno();
    // The station closes: nothing is weighed any more.
    void fecha();

  signals:
    // The weighing panel changed (exibicao()).
    void exibicaoAlterada();
    // The half's details changed (dadosEtiqueta()).
    void dadosEtiquetaAlterados();
    // Both grids were refreshed.
    void gradesAtualizadas();
    // The label field's text changed (completion, reader, clearing).
    void etiquetaAlterada(const QString& texto);
    // The label field should take the focus.
    void focoEtiqueta();
    // The tare field changed value or editability.
    void taraAlterada();
    // A check weighing was stored ('L' or 'P').
    void pesagemGravada(const QString& etiqueta, double peso, const QString& situacao);
    // The weighing's state or the F1 toggle changed.
    void estadoAlterado();

  private:
    struct Consultas;
    // A label that arrived while the station was held.
    struct EtiquetaRetida {
        QString texto;
        bool doLeitor = false; // from the serial reader (never completed) or typed
    };
    void liberaRetencao() noexcept;
    void identificaRetida();
    // The identification of the label field for edtManualIDExit and leituraLeitor, failures included.
    void identificaEtiqueta(bool completar);
    // The station idle without refreshing the grids: the first part of LimpaPesagem.
    void limpaEstado();
    // Shows a message while holding the station's device events.
    void mostra(const MensagemEstacao& mensagem);
    void processaLeitura(const LeituraBalanca& leitura, qint64 chegada);
    double brutoDaLeitura(const LeituraBalanca& leitura) const;
    bool voltouAoMinimo(const LeituraBalanca& leitura) const;
    // The steps of btnConfirmaClick once it runs.
    void confirma();
    void proximaLeitura();
    void exibePesos(double bruto, double liquido);
    void recusa(const QString& texto, int tamanhoPainel, int tamanhoTexto);
    bool leituraRecente() const;
    // Moves the state by the transition table; a transition the table refuses leaves it as it is
    // (logged) and returns false. The panel's confirm button and indicator follow the state.
    bool transita(EventoPesagem evento);
    // Stores the check weighing of `meia` (the confirmation's copy of the half) with the net weight
    // `peso` in a transaction that locks the half; when another station stored it first, or the
    // database fails, shows its message and stores nothing.
    // Whether the check weighing's id is taken inside the confirmation's transaction (the sequence
    // is a row of the plant's database) rather than at identification.
    bool sequenciaNaTransacao() const;
    // Returns the stored weighing's id; none when nothing was stored.
    std::optional<db::Value> grava(TCarcacaPesagemConferencia meia, double peso, const QString& etiqueta,
                                   const QString& situacao);
    // The grids after the confirmation stored check weighing `id`.
    void atualizaGradesAposConfirmacao(const db::Value& id);
    // Adds the check weighing that the summary's two reads by id are bound to (its slaughter date,
    // its chamber line) to the chamber summary shown; false when the summary must be read whole to
    // show it (a new slaughter day or chamber line).
    bool somaAoResumo();
    // The periodic whole read: the grids are signalled only when it changed them.
    void atualizacaoPeriodica();
    // Atualiza_Grids without its signal.
    void leGrades();
    // Rows the latest weighings show at most.
    qint64 limitePesagens() const;
    // `sql` with %1 and %2 as the check date's day range.
    QString doDia(const char* sql) const;
    void atualizaExibicao() { emit exibicaoAlterada(); }
    // The panel's captions for the weighing's state: open or closed (F1), and whether the display is
    // blanked by a closing.
    void mostraCaptions(bool desativada);
    // The trail's events of the confirmation and of a refusal.
    void registraConfirmacao(const TCarcacaPesagemConferencia& meia, const QString& situacao);
    void registraRecusa(const QString& texto);
    // A refusal of the confirmation: recorded, then shown.
    void mostraRecusa(const MensagemEstacao& mensagem);

    Database* database_;
    std::unique_ptr<Consultas> q_;
    ContextoEstacao contexto_;
    AvisosEstacao* avisos_;
    Relogio relogio_;

    TCarcacaPesagemConferencia registro_;
    std::optional<DadosEtiqueta> dadosEtiqueta_;
    std::vector<PesagemConferenciaLinha> pesagens_;
    std::vector<ResumoCamaraLinha> resumo_;
    std::set<QDate> diasResumo_; // the slaughter days of the last whole read of the summary
    QTimer atualizacao_;
    bool atualizacaoPendente_ = false; // a periodic refresh fell inside a hold
    int releiturasGrades_ = 0;
    ExibicaoPesagem exibicao_;

    QString etiqueta_;
    bool manual_ = false;
    bool pesagemAberta_ = false; // the F1 toggle
    EstadoPesagem estado_ = EstadoPesagem::AguardandoEtiqueta;
    EstadoPesagem interrompido_ = EstadoPesagem::AguardandoEtiqueta; // see transicaoPesagem
    bool etiquetaRecusada_ = false;
    bool erro_ = false;
    bool erroCodigoBarras_ = false;
    bool pesagemAutomatica_ = false;
    double tara_ = 0;
    bool taraEditavel_ = false;
    double pesoLiquidoAtual_ = 0;
    double pesoMinimoNovaPesagem_ = 0;
    QString tipoFator_;
    double vK_ = 0;
    qint64 ultimaLeitura_ = -1; // arrival (clock) of the last processed reading; -1: none

    // The reading waiting for TempoEspera, with its arrival on the clock.
    struct LeituraPendente {
        LeituraBalanca leitura;
        qint64 chegada = 0;
        bool passouPeloMinimo = false; // a reading dropped for it had the weight back at the minimum
    };
    std::optional<LeituraPendente> fila_;
    QTimer espera_;
    QTimer silencio_;
    int retencao_ = 0;
    std::optional<EtiquetaRetida> etiquetaRetida_;
    QTimer liberacao_;

    // The audit trail's state.
    TrilhaAuditoria* trilha_ = nullptr;
    QString etiquetaIdentificada_;          // the label of the identification in progress or last
    double pesoBrutoAtual_ = 0;             // the gross weight of the last processed reading
    double pesoBrutoConfirmado_ = 0;        // the confirmation's copies of the gross weight,
    double taraConfirmada_ = 0;             // the tare
    qint64 idadeLeituraConfirmada_ = -1;    // and the reading's age in ms (-1: no reading)
    std::optional<double> taraAntesManual_; // the tare before a change by hand not yet recorded
};
