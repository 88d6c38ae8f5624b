#pragma once

#include "printing/bandedreport.h"
#include "printing/preparedreport.h"
#include "store/query.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace partners {

// ---- Colours of an order -----------------------------------------------------------------------

// The colour list ("Cores", one colour a line) with the colour added as a last line, without
// blanks around it; a blank colour changes nothing.
QString incluiCor(const QString &cores, const QString &cor);
// The colour list without every line that is the colour, blanks around either ignored; the
// other lines keep their order.
QString excluiCor(const QString &cores, const QString &cor);

// ---- Production tickets --------------------------------------------------------------------

enum class Peca { Jaqueta, Calca };

// The folder of the garments' pictures: ConfigNorvak.ini, [Confeccao], Imagens; by default the
// maker folder.
QString pastaImagensConfeccao();
// The picture printed on the piece's ticket, in that folder.
QString arquivoImagemConfeccao(Peca peca);

// The production ticket of a jacket or a pair of trousers: one page per measures row of the
// dataset, in its order, with the production stages to be filled in by hand in the workshop,
// the remarks, the garment's picture (when its file exists) and the measures.
class TalaoConfeccao
{
public:
    TalaoConfeccao(Peca peca, store::Dataset *medidas);
    TalaoConfeccao(const TalaoConfeccao &) = delete;
    TalaoConfeccao &operator=(const TalaoConfeccao &) = delete;

    // cliente: "code - name"; vendedores: the company's seller names by code; imagem: the
    // picture file (a missing file leaves its place empty).
    printing::PreparedReport prepare(const QString &cliente,
                                     const QHash<qint64, QString> &vendedores,
                                     const QString &imagem, const QDate &today);

private:
    void layOut();
    void detalheBeforePrint(printing::BandPrint &print);

    Peca m_peca;
    store::Dataset *m_medidas;
    store::MemTable m_figura; // one row: the picture
    printing::BandedReport m_report;
    QString m_cliente;
    QHash<qint64, QString> m_vendedores;
};

// The tickets of every order of client `cliente` of company `filial`, by date and number, with
// the picture of the folder of pictures. A failed read is the report's status (not printed).
printing::PreparedReport talaoConfeccao(Peca peca, int filial, int cliente, const QDate &today);

} // namespace partners
