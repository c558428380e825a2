#include "support/HoteTest.h"

namespace Support {

QStringList THoteTest::Appels() const
{
    QStringList appels;
    for (const QString &t : Trace)
        if (t.startsWith(u'@'))
            appels << t;
    return appels;
}

void THoteTest::Add(const QString &ligne)
{
    Lignes << ligne;
    Trace << ligne;
}

void THoteTest::DemarrerProgression(int maximum)
{
    Maximum = maximum;
    FixerPosition(0);
    Trace << QStringLiteral("@Progression 0/%1").arg(maximum);
}

void THoteTest::AvancerProgression()
{
    FixerPosition(Position + 1);
    Trace << QStringLiteral("@Progression %1").arg(Position);
    if (Position == ArretALAvance)
        m_arret = true;
}

void THoteTest::RemettreProgressionAZero()
{
    FixerPosition(0);
    Trace << QStringLiteral("@Progression 0");
}

void THoteTest::MontrerEnCours()
{
    m_arret = false;
    Trace << QStringLiteral("@MontrerEnCours");
}

void THoteTest::FermerEnCours()
{
    Trace << QStringLiteral("@FermerEnCours");
}

void THoteTest::MontrerPatientez()
{
    Trace << QStringLiteral("@MontrerPatientez");
}

void THoteTest::FermerPatientez()
{
    Trace << QStringLiteral("@FermerPatientez");
}

TIdentifiantIACA THoteTest::IdentifiantIACA(const TUtilisateur &utilisateur)
{
    if (IACAParFiche.contains(&utilisateur))
        return TIdentifiantIACA{IACAParFiche.value(&utilisateur), false};
    const QString identifiant = utilisateur.Identifiant.Texte();
    if (IACAAmbigus.contains(identifiant))
        return TIdentifiantIACA{QString(), true};
    return TIdentifiantIACA{IACA.value(identifiant), false};
}

void THoteTest::NonCopie(const QString &element, const TNonCopie &entree)
{
    NonCopies << element + u'|' + entree.Chemin + u'|' + TexteGenre(entree.Genre) + u'|' + entree.Raison;
}

void THoteTest::NonCopiePrevue(const QString &element, const TNonCopie &entree)
{
    NonCopiesPrevues << element + u'|' + entree.Chemin + u'|' + TexteGenre(entree.Genre) + u'|' + entree.Raison;
}

void THoteTest::FixerPosition(int position)
{
    Position = position;
    Positions << position;
}

} // namespace Support
