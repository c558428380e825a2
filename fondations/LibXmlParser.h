#pragma once
// A small XML pull scanner over QXmlStreamReader that delivers a document part by
// part: start tags, end tags, empty-element tags, texts and other parts
// (declaration, comment, processing instruction, document type, CDATA section).
//
// Texts come out as 8-bit Windows-1252: a document declared as UTF-8, or declaring
// no encoding, is decoded from UTF-8 (characters Windows-1252 lacks become 0xBF);
// a document declaring any other encoding is passed byte for byte. A UTF-8
// byte-order mark is skipped, and the declaration after it still decides. A later
// XML 1.x version is read like 1.0. The five predefined entities and character
// references are decoded (in a document read byte for byte, a reference to a
// control character U+0080..U+009F gives 0xBF). A document type declaration is reported as another part and nothing
// in it is processed: no entity it declares is expanded, no external entity is ever
// loaded, and a reference to any entity but the predefined ones is dropped.

#include <QBuffer>
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <memory>

enum class TPartType { ptNone, ptXmlProlog, ptStartTag, ptEndTag, ptEmptyTag, ptContent, ptOther };

class TXmlParser
{
public:
    TXmlParser();
    ~TXmlParser();

    // Normalising mode: texts trimmed of blank, tab, CR and LF at both ends, each
    // inner run of them packed to one blank, and empty texts not delivered.
    bool Normalize = false;
    // Control characters that XML forbids (below the blank, but the tab and the
    // line ends) are read as characters of the text instead of ending the
    // document there. Set before loading.
    bool ControlesLus = false;

    // Loads a whole file; throws ErreurFichier when it cannot be opened or read.
    void LoadFromFile(const QString &chemin);
    void LoadFromBuffer(const QByteArray &contenu);

    // Steps to the next part; false at the end of the document (and ever after).
    bool Scan();
    // Why the document could not be read to its end, with the line and position
    // where the reading stopped ("ligne 12, position 5 : ..."); empty when nothing
    // stopped it.
    QString Erreur() const;

    TPartType CurPartType = TPartType::ptNone;
    // Tag name for a tag; for a text, the name of the last tag (or processing
    // instruction target) before it, empty after a declaration or document type.
    QString CurName;
    // Text of a content part, 8-bit Windows-1252.
    QByteArray CurContent;

    // CurName equals nom, ASCII letters compared without regard to case.
    bool EstNom(QLatin1StringView nom) const;

private:
    bool Avancer();
    bool PrendrePartie();
    bool PrendreTexte();
    bool PrendreFinBaliseVide();
    void FixerNom(QStringView nom);
    void FixerPartie(TPartType type);
    void ConvertirTexte(QStringView texte);

    // The document's bytes, read by the reader through m_tampon (UTF-8 documents).
    QByteArray m_octets;
    std::unique_ptr<QBuffer> m_tampon;
    std::unique_ptr<QXmlStreamEntityResolver> m_resolveur;
    std::unique_ptr<QXmlStreamReader> m_lecteur;
    // Adjacent texts gathered into one (kept to reuse its memory).
    QString m_texte;
    bool m_modeOctets = false;
    bool m_fini = true;
    // The reader stands on a token not yet delivered (read ahead past a text or
    // a start tag).
    bool m_jetonEnAttente = false;
};
