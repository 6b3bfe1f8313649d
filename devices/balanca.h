#pragma once

#include <QString>
#include <QVariant>

#include <QtGlobal>

#include <optional>

// Parser of the strings a scale sends: turns one string into a weight and a stability flag.
//
// Positional protocol (the default): the weight is a fixed field of the string with implied
// decimals; stability comes from a marker character at a fixed position or from a run of identical
// readings. Optional ways, switched on by properties: a weighing sequence number in the string
// (FormaEnvioPeso 1), a bracketed protocol with a three-fold confirmation (ProtocoloCapturaPeso 2),
// a length check (TamanhoBuffer > 0) and forced stability (UtilizaProtocoloPrt1).
//
// Nothing here raises: a string that cannot be read keeps or restores the previous reading.
// Not thread-safe; one instance serves one scale on one thread.
class TBalanca {
  public:
    // The sane range of CasasDecimaisPeso: a scale sends its weight with 0 to this many implied
    // decimals. The parser works with any value (a weight that is not a finite number is not read);
    // the station refuses to open a scale configured outside the range.
    static constexpr qint16 kCasasDecimaisMaximo = 6;

    TBalanca() = default;

    // Reads one scale string and updates Peso, PesoEstavel and StringProcessada.
    void processarString(const QString& stringBalanca) noexcept;
    // The same for a variant; its text form is used.
    void processarString(const QVariant& stringBalanca) noexcept;

    // Appends a raw chunk to the internal buffer and returns the next complete frame (the
    // TamanhoBuffer characters after a CaracterInicioString character, 25 when TamanhoBuffer is 0),
    // or an empty text when none is complete yet.
    QString geraStringLeitura(const QString& str) noexcept;

    qint16 PosicaoCaracterEstabilizacao() const { return FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(qint16 v) { FPosicaoCaracterEstabilizacao = v; }
    const QString& CaracterPesoEstavel() const { return FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString& v) { FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(qint16 v) { FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return FTamanhoPeso; }
    void setTamanhoPeso(qint16 v) { FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(qint16 v) { FCasasDecimaisPeso = v; }
    // 1: the marker decides stability; 0: a run of identical readings; other: never stable.
    qint16 UtilizaEstabilizacaoBalanca() const { return FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(qint16 v) { FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(qint16 v) { FQuantidadeVerificacoesPeso = v; }
    // With the marker deciding (UtilizaEstabilizacaoBalanca 1), also ask the weight to persist: a
    // reading is stable only once QuantidadeVerificacoesPeso + 1 consecutive readings carried the
    // marker with the same weight. Off (the default): the marker alone decides.
    bool contaLeiturasComMarcador() const { return contaLeiturasComMarcador_; }
    void setContaLeiturasComMarcador(bool v) { contaLeiturasComMarcador_ = v; }

    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }
    // Whether Peso holds the weight this string gave: false when the string could not be read (too
    // short, a field with something other than digits, blanks and separators, a value that is not a
    // finite number) and Peso and PesoEstavel were kept from before, and while the bracketed
    // protocol has not confirmed its value yet. The first string of a new weighing sequence (the
    // stable zero) counts as read. A caller that must tell a live reading from a kept one asks this.
    bool PesoLido() const { return FPesoLido; }

    bool StringProcessada() const { return FStringProcessada; }
    void setStringProcessada(bool v) { FStringProcessada = v; }
    bool UtilizaProtocoloPrt1() const { return FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(qint16 v) { FProtocoloCapturaPeso = v; }
    qint32 CaracterInicioString() const { return FCaracterInicioString; }
    void setCaracterInicioString(qint32 v) { FCaracterInicioString = v; }
    qint16 TamanhoBuffer() const { return FTamanhoBuffer; }
    void setTamanhoBuffer(qint16 v) { FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return FFormaEnvioPeso; }
    void setFormaEnvioPeso(qint16 v) { FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(qint16 v) { FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(qint16 v) { FTamanhoIndicadorPesagem = v; }

    // Decimal separator of the text-to-number conversions (the station always works with ".").
    QChar separadorDecimal() const { return FSeparadorDecimal; }
    void setSeparadorDecimal(QChar v) { FSeparadorDecimal = v; }

  private:
    void manterLeituraAnterior();
    void processar(QString s);
    QString lerCaracterEstabilizacao(const QString& s) const;
    double extrairPesoPosicional(const QString& s) const;
    // The weight field as a finite number of kilograms; nothing when the field cannot be read.
    std::optional<double> lerPesoPosicional(const QString& s) const;
    double extrairSequenciaPesagem(const QString& s);
    double extrairPesoColchetes(const QString& s);
    static bool formatoColchetesInvalido(const QString& s);
    QString montarFrame(const QString& str);

    qint16 FPosicaoCaracterEstabilizacao = 0;
    QString FCaracterPesoEstavel;
    qint16 FPosicaoInicioPeso = 0;
    qint16 FTamanhoPeso = 0;
    qint16 FCasasDecimaisPeso = 0;
    qint16 FUtilizaEstabilizacaoBalanca = 0;
    qint16 FQuantidadeVerificacoesPeso = 0;
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FStringProcessada = false;
    bool FPesoLido = false;
    bool FUtilizaProtocoloPrt1 = false;
    qint16 FProtocoloCapturaPeso = 0;
    qint32 FCaracterInicioString = 0;
    qint16 FTamanhoBuffer = 0;
    qint16 FFormaEnvioPeso = 0;
    qint16 FPosicaoInicioIndicadorPesagem = 0;
    qint16 FTamanhoIndicadorPesagem = 0;
    QChar FSeparadorDecimal = QLatin1Char('.');

    double FPesoAnterior = 0;
    bool FPesoEstavelAnterior = false;
    double FPesoAnteriorChecagem = 0;
    qint32 QuantidadeVezesPesoVerificado = 0;
    qint32 QuantidadeChecagemPeso = 0;
    bool contaLeiturasComMarcador_ = false;
    qint32 leiturasEstaveisIguais_ = 0; // consecutive readings with the marker and the same weight
    bool marcadorEstavelAnterior_ = false;
    double vSeqPesagemAnterior = 0;
    QString FStringSerial;
};
