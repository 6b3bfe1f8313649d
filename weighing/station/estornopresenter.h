#pragma once

#include "station/conferenciacarcacadetalhepresenter.h"

#include <QObject>

#include <memory>
#include <optional>

// The check weighing of a half as the reversal shows it.
struct DadosEstorno {
    QString descricaoEspecie;
    qint64 banda = 0;
    QDateTime dataAbate;
    qint64 idLoteAbate = 0;
    qint64 sequenciaAbate = 0;
    qint64 idCarcacaPesagemConferencia = 0; // the check weighing the reversal deletes
    bool quarteada = false;
    bool baixada = false;
};

// The reversal of a check weighing without a window (TF_PesagemConferenciaCarcacaDetalheEstorno):
// entry by the reader or typed, the terminal's latest weighing or a label, and the deletion of one
// check weighing of the half (the newest; in latest-weighing mode the one its query found) unless the
// half is quartered. It marks the station while its OK runs and refreshes the station's grids.
class EstornoPresenter : public QObject {
    Q_OBJECT
  public:
    EstornoPresenter(Database& database, ConferenciaCarcacaDetalhePresenter& estacao, AvisosEstacao& avisos,
                     QObject* parent = nullptr);
    ~EstornoPresenter() override;

    // Opening: reader entry unless labels are typed at this terminal (then typed entry).
    void abre();
    void rdbEntradaLeitorClick();
    void rdbEntradaManualClick();
    // F2: the terminal's latest check weighing of the day and line, looked up at once.
    void rdbUltimaPesagemClick();
    // F3: a label, read or typed.
    void rdbEtiquetaClick();

    // A reader packet: trimmed, put into the label field and looked up (never completed).
    void leituraLeitor(const QString& pacote);
    // Leaving the label field or the search button: a short typed label is completed, then looked up.
    void edtEtiquetaExit();
    // Looks the label's check weighings up; without any shows the not-found message. Returns whether
    // one was found. A label whose record id or half cannot be read throws.
    bool LocalizaEtiqueta(const QString& etiqueta);
    // OK (F5): deletes the check weighing unless the label is empty, not found, or the half is quartered
    // or written off; each case with its message.
    void SpeedButton2Click();

    void setEtiqueta(const QString& texto) { etiqueta_ = texto; }
    const QString& etiqueta() const { return etiqueta_; }
    bool entradaManual() const { return entradaManual_; }
    bool ultimaPesagem() const { return ultimaPesagem_; }
    bool entradaLeitorHabilitada() const { return entradaLeitorHabilitada_; }
    bool opcoesHabilitadas() const { return opcoesHabilitadas_; }
    bool etiquetaEditavel() const { return etiquetaEditavel_; }
    bool pesquisaHabilitada() const { return pesquisaHabilitada_; }
    bool okHabilitado() const { return okHabilitado_; }
    const std::optional<DadosEstorno>& dados() const { return dados_; }

  signals:
    // Anything the dialog shows changed.
    void alterado();

  private:
    struct Consultas;
    Database* database_;
    ConferenciaCarcacaDetalhePresenter* estacao_;
    AvisosEstacao* avisos_;
    std::unique_ptr<Consultas> q_;

    QString etiqueta_;
    bool entradaManual_ = false;
    bool ultimaPesagem_ = false;
    bool entradaLeitorHabilitada_ = true;
    bool opcoesHabilitadas_ = false;
    bool etiquetaEditavel_ = false;
    bool pesquisaHabilitada_ = false;
    bool okHabilitado_ = false;
    std::optional<DadosEstorno> dados_;
    // The id and label of the terminal's latest weighing, when that mode found one.
    qint64 idUltimaPesagem_ = 0;
    QString etiquetaUltimaPesagem_;
};
