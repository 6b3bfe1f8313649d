/*
 * Reads the recorded accounting inconsistencies and draws them as a paged A4 report. The presenter
 * turns database values into plain structs, and the drawing function takes only those, so it needs
 * no database and works on any paged device; the PDF function merely hands it a PDF writer. Inside
 * the drawing, the lambdas share one painter and measure text in its current font, so the font has
 * to be set before a text is cut or wrapped.
 */
#include "erro/inconsistenciacontabil.h"

#include "core/displayformat.h"
#include "db/query.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

using ui::formatDate;

// i.* already brings descricao_erro in full; the extra column is its shortened copy, so one query
// feeds both the grid and the report. Rows equal in date and especie come in no fixed order.
const QString kInconsistencias = QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
                                                "  from zelta_fis.inconsistencia_contabilizacao i\n"
                                                " order by i.data, i.especie");

// Report geometry in millimetres, from the left margin and the band's top.
constexpr double kCabecalhoAltura = 38.1;
constexpr double kRodapeAltura = 5.0;
constexpr double kMargemSuperior = 6.35;
constexpr double kMargemLateral = 6.35;
constexpr double kMargemInferior = 19.05;

// The report's own texts, translated in the context "InconsistenciaContabil".
QString traduz(const char* texto) {
    // Callers mark their texts with QT_TRANSLATE_NOOP, which only makes them known to the
    // translation tools. The lookup happens here, at drawing time, so a report follows the
    // language in force when it is drawn.
    return QCoreApplication::translate("InconsistenciaContabil", texto);
}

} // namespace

// Queries the table on each call, so the result is a copy of the rows at that moment. An empty
// table gives an empty vector.
std::vector<LinhaInconsistencia> InconsistenciaContabilPresenter::linhas() const {
    db::Query q(database_.connection(), kInconsistencias);
    q.open();
    std::vector<LinhaInconsistencia> r;
    const db::ResultSet& rs = q.result();
    for (int i = 0; i < rs.rowCount(); ++i) {
        LinhaInconsistencia l;
        l.codigoEmpresa = rs.at(i, u"codigo_empresa").toInt();
        l.data = rs.at(i, u"data").toDateTime();
        l.chave = rs.at(i, u"chave").toString();
        l.especie = rs.at(i, u"especie").toString();
        l.documento = rs.at(i, u"documento").toString();
        l.descricao = rs.at(i, u"descricao").toString();
        l.descricaoErro = rs.at(i, u"descricao_erro").toString();
        r.push_back(l);
    }
    return r;
}

CabecalhoInconsistencia InconsistenciaContabilPresenter::cabecalho() const {
    CabecalhoInconsistencia c;
    const db::Value empresa = EmpresaAtual(database_);
    // A null company becomes 0 and shares the branch of zero and negative codes, so NomeEmpresa is
    // asked only for a positive code.
    const double codigo = empresa.isNull() ? 0.0 : empresa.toDouble();
    c.empresa = codigo <= 0 ? QStringLiteral("<Todas>") : NomeEmpresa(codigo, database_);
    const QString inicio = formatDate(DataHoraServidor(database_).date());
    const QString fim = formatDate(DataHoraServidor(database_).date());
    c.periodo = inicio + QStringLiteral(" a ") + fim;
    return c;
}

int desenhaRelatorioInconsistencia(QPagedPaintDevice& device, const CabecalhoInconsistencia& cabecalho,
                                   const std::vector<LinhaInconsistencia>& linhas, const QDate& emissao) {
    // The layout comes before the painter, because the first page and the drawable area measured
    // below both depend on it.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(kMargemLateral, kMargemSuperior, kMargemLateral, kMargemInferior),
                    QPageLayout::Millimeter));
    QPainter p(&device);
    // Millimetres inside the margins: positions of the bands are measured from the margins.
    const double escala = device.logicalDpiX() / 25.4;
    // At 300 dpi escala is 300 / 25.4 = 11.81 device units per millimetre, so a 10 mm line covers
    // about 118 units.
    p.scale(escala, escala);
    const QRectF pagina = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const double largura = pagina.width();
    const double altura = pagina.height();
    p.setPen(QPen(Qt::black, 0.2));
    // The painter works in millimetres: a font of `pt` points is given as pt / escala "points" so that
    // it keeps its size on the device.
    const auto fonte = [escala](double pt, bool negrito = false, bool italico = false) {
        QFont f(QStringLiteral("Arial"));
        // At 300 dpi an 8 point font is requested as 8 / 11.81 = 0.68, and the painter's scale
        // enlarges it back to 8 points.
        f.setPointSizeF(pt / escala);
        f.setBold(negrito);
        f.setItalic(italico);
        return f;
    };
    const auto texto = [&](double x, double y, double w, double h, int alinhamento, const QString& t) {
        p.drawText(QRectF(x, y, w, h), alinhamento, t);
    };
    // The width is in millimetres and holds only for the font the painter has at the time of the
    // call.
    const auto larguraDe = [&](const QString& t) {
        return p.boundingRect(QRectF(0, 0, 100000, 100), Qt::AlignLeft | Qt::AlignTop, t).width();
    };
    // A text cut to the characters that fit in its column, as a field of the report is.
    const auto cortado = [&](const QString& t, double w) {
        if (larguraDe(t) <= w)
            return t;
        // Lengthens the prefix by one character until the next would overflow. When not even the
        // first character fits, the result is empty, and the caller has to cope with that.
        qsizetype n = 0;
        while (n < t.size() && larguraDe(t.left(n + 1)) <= w)
            ++n;
        return t.left(n);
    };
    // The description's lines at the column's width: words wrap; a word wider than the column is cut
    // into pieces that fit.
    const auto linhasDescricao = [&](const QString& t, double w) {
        QStringList resultado;
        // CRLF is reduced to a single line feed first, so it counts as one break and leaves no
        // carriage return in the text.
        for (const QString& paragrafo :
             QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
            QString linha;
            // Runs of spaces collapse, since empty parts are skipped. A blank paragraph has no
            // words and still adds its empty line below.
            for (QString palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString junto = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
                if (larguraDe(junto) <= w) {
                    linha = junto;
                    continue;
                }
                if (!linha.isEmpty())
                    resultado << linha;
                // A word 200 mm wide in an 85.5 mm column gives two full pieces; the rest, about
                // 29 mm, starts the next line, where following words may join it.
                while (larguraDe(palavra) > w) {
                    const QString pedaco = cortado(palavra, w);
                    // An empty piece would leave palavra unchanged and the loop would never end,
                    // so the word is then kept whole.
                    if (pedaco.isEmpty())
                        break;
                    resultado << pedaco;
                    palavra = palavra.mid(pedaco.size());
                }
                linha = palavra;
            }
            resultado << linha;
        }
        // Blank lines at the end would only make the row taller. One line is always kept, so an
        // empty description still gives a list of one.
        while (resultado.size() > 1 && resultado.last().isEmpty())
            resultado.removeLast();
        return resultado;
    };
    int pagina_ = 1;
    const auto cabecalhoBanda = [&] {
        p.setFont(fonte(14, true));
        // The right edge of 196.85 mm lies just inside the drawable width of 210 - 2 * 6.35 =
        // 197.3 mm.
        texto(0, 6, 196.85, 8, Qt::AlignRight | Qt::AlignVCenter,
              traduz(QT_TRANSLATE_NOOP("InconsistenciaContabil", "Relação Inconsistências Contabilização")));
        p.drawLine(QPointF(0, 18.3), QPointF(largura, 18.3));
        p.setFont(fonte(9, false, true));
        texto(0.8, 19.5, 15, 5, Qt::AlignLeft | Qt::AlignVCenter,
              traduz(QT_TRANSLATE_NOOP("InconsistenciaContabil", "Empresa:")));
        texto(15.6, 19.5, 150, 5, Qt::AlignLeft | Qt::AlignVCenter, cabecalho.empresa);
        texto(2.1, 24.5, 15, 5, Qt::AlignLeft | Qt::AlignVCenter,
              traduz(QT_TRANSLATE_NOOP("InconsistenciaContabil", "Período:")));
        texto(15.6, 24.5, 150, 5, Qt::AlignLeft | Qt::AlignVCenter, cabecalho.periodo);
        p.drawLine(QPointF(0, 31.0), QPointF(largura, 31.0));
        p.setFont(fonte(8));
        const std::pair<double, const char*> titulos[] = {
            {0.8, QT_TRANSLATE_NOOP("InconsistenciaContabil", "Empresa")},
            {13.2, QT_TRANSLATE_NOOP("InconsistenciaContabil", "Data")},
            {40.2, QT_TRANSLATE_NOOP("InconsistenciaContabil", "Chave")},
            {49.5, QT_TRANSLATE_NOOP("InconsistenciaContabil", "Espécie")},
            {86.5, QT_TRANSLATE_NOOP("InconsistenciaContabil", "Documento")},
            {108.0, QT_TRANSLATE_NOOP("InconsistenciaContabil", "Descrição")}};
        // These positions are independent of the ones the rows use further down, so moving a
        // column means changing both. "Chave", for example, starts at 40.2 over values aligned
        // right between 31.0 and 48.5.
        for (const auto& [x, t] : titulos)
            texto(x, 31.8, 30, 5, Qt::AlignLeft | Qt::AlignVCenter, traduz(t));
        p.drawLine(QPointF(0, kCabecalhoAltura - 0.5), QPointF(largura, kCabecalhoAltura - 0.5));
    };
    const auto rodape = [&] {
        const double y = altura - kRodapeAltura;
        p.drawLine(QPointF(0, y), QPointF(largura, y));
        p.setFont(fonte(9));
        texto(0, y + 0.5, 100, 4.5, Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Zelta - Sistemas Corporativos - RB"));
        texto(138.4, y + 0.5, 16, 4.5, Qt::AlignLeft | Qt::AlignVCenter,
              traduz(QT_TRANSLATE_NOOP("InconsistenciaContabil", "Emissão:")));
        texto(153.7, y + 0.5, 22, 4.5, Qt::AlignLeft | Qt::AlignVCenter, formatDate(emissao));
        texto(178.9, y + 0.5, 10, 4.5, Qt::AlignLeft | Qt::AlignVCenter,
              traduz(QT_TRANSLATE_NOOP("InconsistenciaContabil", "Pag.:")));
        texto(185.0, y + 0.5, 10.0, 4.5, Qt::AlignRight | Qt::AlignVCenter, QString::number(pagina_));
    };
    // The footer has to be drawn before the page changes and the number rises, or it would land on
    // the wrong page with the wrong number. The position is not reset here: each caller goes back
    // to kCabecalhoAltura itself.
    const auto novaPagina = [&] {
        rodape();
        device.newPage();
        ++pagina_;
        cabecalhoBanda();
        p.setFont(fonte(8));
    };
    constexpr double kLarguraDescricao = 85.5;
    // The first heading is drawn here and the last footer after the loop, so an empty list still
    // gives one complete page.
    cabecalhoBanda();
    double y = kCabecalhoAltura;
    // On A4 the drawable height is 297 - 6.35 - 19.05 = 271.6 mm, so rows end at 266.6 and a page
    // offers 228.5 mm for them below the heading.
    const double limite = altura - kRodapeAltura;
    for (const LinhaInconsistencia& l : linhas) {
        // Set again for each row because the wrapping below measures with it.
        p.setFont(fonte(8));
        const double alturaTexto =
            p.boundingRect(QRectF(0, 0, 100, 100), Qt::AlignLeft, QStringLiteral("Ág")).height();
        const QStringList descricao = linhasDescricao(l.descricaoErro, kLarguraDescricao);
        const double alturaLinha = std::max(4.0, static_cast<double>(descricao.size()) * alturaTexto + 0.8);
        // A row that does not fit starts on the next page; one taller than a page goes on over the
        // pages that follow, its description line by line.
        if (y + std::min(alturaLinha, std::max(4.0, alturaTexto + 0.8)) > limite ||
            (y + alturaLinha > limite && y > kCabecalhoAltura && alturaLinha <= limite - kCabecalhoAltura)) {
            // With y at 260, a 15.8 mm row moves to the next page. A 300 mm row could not fit on
            // any page, so it starts at 260, where its first line still has room.
            novaPagina();
            y = kCabecalhoAltura;
        }
        texto(0.5, y, 11.1, 4, Qt::AlignRight | Qt::AlignTop,
              cortado(QString::number(l.codigoEmpresa), 11.1));
        texto(13.2, y, 26, 4, Qt::AlignLeft | Qt::AlignTop, formatDate(l.data));
        texto(31.0, y, 17.5, 4, Qt::AlignRight | Qt::AlignTop, cortado(l.chave, 17.5));
        texto(49.2, y, 36.0, 4, Qt::AlignLeft | Qt::AlignTop, cortado(l.especie, 36.0));
        texto(86.5, y, 20.6, 4, Qt::AlignLeft | Qt::AlignTop, cortado(l.documento, 20.6));
        double yTexto = y;
        for (const QString& linha : descricao) {
            // Checked for each line, so a long description breaks between lines. The following
            // page repeats the heading but not the row's other columns.
            if (yTexto + alturaTexto > limite) {
                novaPagina();
                yTexto = kCabecalhoAltura;
            }
            texto(108.0, yTexto, kLarguraDescricao, alturaTexto, Qt::AlignLeft | Qt::AlignTop, linha);
            yTexto += alturaTexto;
        }
        y = std::max(y + 4.0, yTexto + 0.8);
    }
    rodape();
    return pagina_;
}

int gravaRelatorioInconsistenciaPdf(const QString& arquivo, const CabecalhoInconsistencia& cabecalho,
                                    const std::vector<LinhaInconsistencia>& linhas, const QDate& emissao) {
    QPdfWriter pdf(arquivo);
    // Has to precede the drawing, which derives its scale from the device's resolution.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    return desenhaRelatorioInconsistencia(pdf, cabecalho, linhas, emissao);
}
