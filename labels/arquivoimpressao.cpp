/*
 * Puts label files on disk and prints them, either joined into one line for a named port or byte
 * for byte through the print queue. A temporary label file is created under a name nobody else
 * holds and is deleted with the object that owns it. Both print functions read the file back by
 * its path, through a descriptor of their own, so the writer must call fechar() before printing
 * and stay alive until printing has ended. Print failures are shown through the caller's callback
 * and also returned; failures to obtain a folder or file are thrown.
 */
#include "labels/arquivoimpressao.h"

#include "devices/pastaprivada.h"
#include "labels/impressora.h"
#include "labels/saidaimpressora.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Second argument of every message shown by ImprimirArquivoPorta; the next constant does the same
// for ImprimirArquivoSpool.
constexpr int fontePorta = 20;
constexpr int fonteSpool = 9;

// Also ends the sentence: x.txt gives "x.txt"! with the quotes, so callers add no punctuation.
QString entreAspas(const QString& arquivo) {
    return QLatin1Char('"') + arquivo + QStringLiteral("\"!");
}

// Reads the whole file at `caminho`. `erroAbrir` tells whether opening failed; `erro` is the errno of
// the failure (0 when all was read). What was read before a read error is kept.
QByteArray lerArquivo(const QString& caminho, bool& erroAbrir, int& erro) {
    erroAbrir = false;
    erro = 0;
    QByteArray dados;
    const QByteArray nome = QFile::encodeName(caminho);
    int fd = -1;
    // O_NONBLOCK keeps the open from hanging when the path is a FIFO without a writer, and
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    do
        fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        erroAbrir = true;
        erro = errno;
        return dados;
    }
    char bloco[16384];
    for (;;) {
        const ssize_t lidos = ::read(fd, bloco, sizeof bloco);
        // A signal that arrives before any data is no failure; the same read is tried again.
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos < 0) {
            erro = errno;
            break;
        }
        if (lidos == 0)
            break;
        dados.append(bloco, static_cast<qsizetype>(lidos));
    }
    ::close(fd);
    return dados;
}

// The lines of `dados` joined without separator: each line end (LF or CR LF) is removed.
QByteArray juntarLinhas(const QByteArray& dados) {
    QByteArray texto;
    texto.reserve(dados.size());
    qsizetype inicio = 0;
    // With "^XA\r\n^XZ\n", the first LF is at 4 and the CR at 3, so bytes 0 to 2 are kept and the
    // next line starts at 5; the result is "^XA^XZ". A last line without LF is taken up to the
    // end, and a CR not followed by LF stays in the text.
    while (inicio < dados.size()) {
        qsizetype fim = dados.indexOf('\n', inicio);
        const qsizetype proximo = fim < 0 ? dados.size() : fim + 1;
        if (fim < 0)
            fim = dados.size();
        else if (fim > inicio && dados.at(fim - 1) == '\r')
            --fim;
        texto.append(dados.constData() + inicio, fim - inicio);
        inicio = proximo;
    }
    return texto;
}

QString codigoTecnico(const QString& texto, int codigo) {
    return texto + QStringLiteral("\r\rCódigo Técnico do Erro => ") + QString::number(codigo);
}

using devices::pastaPrivada;

// The box number as part of a file name: a path separator would leave the folder.
QString parteDoNome(const QString& numeroCaixa) {
    // A NUL would end the path early once it reaches open(). Different numbers can give the same
    // part, as "A/1" and "A_1" do; the exclusive creation of the file keeps them apart.
    QString parte = numeroCaixa;
    parte.replace(QLatin1Char('/'), QLatin1Char('_'));
    parte.replace(QChar(u'\0'), QLatin1Char('_'));
    return parte;
}

} // namespace

// Returns true on failure. A missing file is the one failure reported without a message; an empty
// file prints nothing and returns false.
bool ImprimirArquivoPorta(const QString& arquivo, const QString& porta, const MostraMensagem& mostra) {
    bool falhou = false;
    const auto avisar = [&](const QString& texto) {
        mostra(texto, fontePorta, true);
        falhou = true;
    };
    if (!QFileInfo::exists(arquivo))
        return true;

    bool erroAbrir = false;
    int erro = 0;
    // After a read error the bytes already read are still sent below, while the result stays true.
    const QByteArray texto = juntarLinhas(lerArquivo(arquivo, erroAbrir, erro));
    if (erroAbrir)
        avisar(QStringLiteral("Problemas ao acessar o arquivo de impressão ") + entreAspas(arquivo));
    else if (erro != 0)
        avisar(QStringLiteral("Problemas ao ler o arquivo de impressão ") + entreAspas(arquivo));
    if (texto.isEmpty())
        return falhou;

    // This comparison ignores case, unlike the one for TSPRN and PRN. The text goes out here
    // without the final CR LF that the other routes add.
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        ImprimirRaw(porta, texto);
        return falhou;
    }
    // juntarLinhas removed every line end, so the data carries a single CR LF, at its very end.
    const QByteArray dados = texto + QByteArrayLiteral("\r\n");
    const QString abrir =
        QStringLiteral("Problemas ao abrir a porta ") + porta + QStringLiteral(" da impressora !");
    const QString enviar = QStringLiteral("Problemas ao enviar dados para a impressora !");
    const QString fechar = QStringLiteral("Problemas ao fechar a conexão com a impressora !");
    try {
        if (porta == QLatin1String("TSPRN") || porta == QLatin1String("PRN")) {
            const QString impressora = impressoraAtual();
            TrabalhoCups trabalho;
            // The chain stops at the first step that fails, so at most one message is shown, and
            // no job is created on a queue that is not ready.
            if (TrabalhoCups::estadoFila(impressora) != EstadoFila::pronta ||
                !trabalho.criar(impressora, QFileInfo(arquivo).fileName()))
                avisar(abrir);
            else if (!trabalho.enviar(textoDaPaginaCodigo(dados).toUtf8(), CUPS_FORMAT_TEXT))
                avisar(enviar);
            else if (!trabalho.concluir())
                avisar(fechar);
            return falhou;
        }
        enviarDadosPorta(dados, porta);
    } catch (const ErroPortaImpressora& e) {
        // The port's own error carries a more exact message than the general one below, so it is
        // caught first.
        avisar(e.mensagem());
    } catch (const std::exception&) {
        avisar(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
               QStringLiteral(" da impressora !"));
    }
    return falhou;
}

// Returns 0 on success, otherwise the code of the step that failed. That may be an errno from
// reading the file or a code from the print system, so the number alone does not tell which; the
// message does.
int ImprimirArquivoSpool(const QString& arquivo, const MostraMensagem& mostra) {
    const auto avisar = [&](const QString& texto) { mostra(texto, fonteSpool, true); };
    const QString impressora = impressoraAtual();
    int codigoFila = 0;
    const EstadoFila estado = TrabalhoCups::estadoFila(impressora, &codigoFila);
    if (estado == EstadoFila::inexistente) {
        avisar(QStringLiteral(
            "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma "
            "ou use impressão diretamente para porta da Impressora selecionando por exemplo "
            "a porta \"LPT1\"!"));
        return codigoFila;
    }
    const QString adicionar = QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!");
    // A stopped queue would keep the label without printing it: the label is refused at once, so
    // that it counts as not printed.
    if (estado == EstadoFila::parada) {
        const int codigo = static_cast<int>(IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED);
        avisar(codigoTecnico(adicionar, codigo));
        return codigo;
    }
    TrabalhoCups trabalho;
    if (!trabalho.criar(impressora, QFileInfo(arquivo).fileName())) {
        avisar(codigoTecnico(adicionar, trabalho.codigo()));
        return trabalho.codigo();
    }
    const QString transferir =
        QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!");
    bool erroAbrir = false;
    int erro = 0;
    const QByteArray dados = lerArquivo(arquivo, erroAbrir, erro);
    // The job already exists at this point, so it is cancelled rather than left without a
    // document. `erro` covers both a failed open and a failed read, and unlike the port route,
    // nothing of a partly read file is sent.
    if (erro != 0) {
        trabalho.cancelar();
        avisar(codigoTecnico(transferir, erro));
        return erro;
    }
    // The raw format hands the file's bytes to the printer unfiltered, with line ends intact, as
    // label commands need.
    if (!trabalho.enviar(dados, CUPS_FORMAT_RAW)) {
        avisar(codigoTecnico(transferir, trabalho.codigo()));
        return trabalho.codigo();
    }
    if (!trabalho.concluir()) {
        avisar(codigoTecnico(QStringLiteral("Problemas ao escalonar impressão na fila de Impressão!"),
                             trabalho.codigo()));
        return trabalho.codigo();
    }
    return 0;
}

// The returned path ends in a slash, ready for a file name.
QString pastaArquivosEtiqueta() {
    const QString temporaria = QDir::tempPath() + QStringLiteral("/ZELTA");
    if (pastaPrivada(temporaria))
        return temporaria + QLatin1Char('/');
    const QString execucao = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without the check for empty, a missing runtime folder would turn the path into /ZELTA at the
    // root of the disk.
    if (!execucao.isEmpty() && pastaPrivada(execucao + QStringLiteral("/ZELTA")))
        return execucao + QStringLiteral("/ZELTA/");
    throw ErroArquivoEtiqueta("Nenhuma pasta privada para os arquivos temporários de etiqueta em " +
                              QDir::tempPath().toStdString());
}

ArquivoEtiquetaTemporario::Relogio ArquivoEtiquetaTemporario::Relogio::sistema() {
    return {[] { return QDateTime::currentDateTime(); },
            [](const QDateTime& ate) {
                // The difference is negative when the moment has already passed, and then there is
                // no wait.
                const qint64 ms = QDateTime::currentDateTime().msecsTo(ate);
                if (ms > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            }};
}

ArquivoEtiquetaTemporario::ArquivoEtiquetaTemporario(const QString& numeroCaixa)
    : ArquivoEtiquetaTemporario(numeroCaixa, pastaArquivosEtiqueta(), Relogio::sistema()) {}

// Tries the plain name first, then up to 11 names with a time stamp, 12 attempts in all. Box 15
// gives etiqueta_15, then etiqueta_15030224_10_20_30, with the stamp directly after the number.
ArquivoEtiquetaTemporario::ArquivoEtiquetaTemporario(const QString& numeroCaixa, const QString& pasta,
                                                     const Relogio& relogio) {
    QString raiz = pasta;
    if (!raiz.endsWith(QLatin1Char('/')))
        raiz += QLatin1Char('/');
    raiz += QStringLiteral("etiqueta_") + parteDoNome(numeroCaixa);

    constexpr int tentativasComData = 11;
    QString nome = raiz;
    QString carimboAnterior;
    for (int tentativa = 0; tentativa <= tentativasComData; ++tentativa) {
        if (tentativa > 0) {
            QDateTime agora = relogio.agora();
            QString carimbo = agora.toString(QStringLiteral("ddMMyy_HH_mm_ss"));
            // Stamps change once a second, so a repeated one would only collide again. At
            // 10:20:30.400 the 400 ms are taken off and a second is added, which gives a wait
            // until 10:20:31.000.
            if (carimbo == carimboAnterior) {
                const QDateTime segundo = agora.addMSecs(-agora.time().msec());
                relogio.esperarAte(segundo.addSecs(1));
                agora = relogio.agora();
                carimbo = agora.toString(QStringLiteral("ddMMyy_HH_mm_ss"));
            }
            carimboAnterior = carimbo;
            nome = raiz + carimbo;
        }
        // O_EXCL makes the check for a free name and the creation a single step, so two processes
        // can never get the same file. Mode 0600 leaves it to its owner alone.
        const QByteArray caminho = QFile::encodeName(nome);
        int fd = -1;
        do
            fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        0600);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            arquivo_ = std::make_unique<QFile>();
            // Once this succeeds, QFile owns the descriptor. On failure both descriptor and file
            // are released by hand, because the destructor does not run for an object whose
            // constructor throws.
            if (!arquivo_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                ::unlink(caminho.constData());
                throw ErroArquivoEtiqueta("Não foi possível abrir o arquivo temporário de etiqueta " +
                                          nome.toStdString());
            }
            caminho_ = nome;
            return;
        }
        // Only a taken name is worth another attempt; any other error, such as a full disk, ends
        // the search at once.
        if (errno != EEXIST)
            throw ErroArquivoEtiqueta("Não foi possível criar o arquivo temporário de etiqueta " +
                                      nome.toStdString() + ": " + std::strerror(errno));
    }
    throw ErroArquivoEtiqueta("Nenhum nome livre para o arquivo temporário de etiqueta " +
                              raiz.toStdString());
}

// Data still buffered is written by this close, but a failure here goes unreported; only fechar()
// tells the caller.
ArquivoEtiquetaTemporario::~ArquivoEtiquetaTemporario() {
    if (arquivo_)
        arquivo_->close();
    if (!caminho_.isEmpty())
        ::unlink(QFile::encodeName(caminho_).constData());
}

// Leaves the file on disk for printing. A second call closes nothing and answers from the error
// state the first one left.
bool ArquivoEtiquetaTemporario::fechar() {
    if (!arquivo_->isOpen())
        return arquivo_->error() == QFileDevice::NoError;
    // The result is kept before closing, since close() returns nothing.
    const bool descarregado = arquivo_->flush();
    arquivo_->close();
    return descarregado && arquivo_->error() == QFileDevice::NoError;
}
