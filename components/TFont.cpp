// Resolution of face names to the fonts installed on this desktop.
#include "components/TFont.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>
#include <map>
#include <utility>

#include "components/TextCodec.h"
#include "desktop/FontConfiguration.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The classic Song face first, then Debian's Song-style face, whose 12-pixel
// line height matches the classic one so that layouts stay unscaled.
const QStringList SongFamilies = {u"SimSun"_s, u"NSimSun"_s, u"AR PL UMing CN"_s};

bool IsSongFace(const QString& face)
{
    return face == u"宋体"_s || face.compare(u"SimSun"_s, Qt::CaseInsensitive) == 0
        || face.compare(u"NSimSun"_s, Qt::CaseInsensitive) == 0 || face == u"新宋体"_s;
}

QString ResolveSongFamily()
{
    // A plain look-up in the installed families: hasFamily would first run each missing
    // name through fontconfig's alias rules, some 0.4 ms at start-up.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : SongFamilies) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!chinese.isEmpty())
        return chinese.first();
    std::fputs("warning: no installed font covers Simplified Chinese; texts will show as boxes "
               "(on Debian, install the package fonts-arphic-uming)\n",
        stderr);
    return {};
}

// Whether the Song family has embedded bitmaps at the font's pixel size: the Song faces do at the
// small sizes, a Hei or a Noto face has none, nor does a fallback face that the Song name has
// resolved to when no Song face is installed. The family covers Chinese, so it draws the Chinese.
bool HasChineseBitmaps(const QFont& font)
{
    static std::map<std::pair<QString, int>, bool> known;
    const auto key = std::make_pair(font.families().value(0), font.pixelSize());
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const bool has = HasBitmapStrike(key.first.toUtf8().constData(), key.second);
    known.emplace(key, has);
    return has;
}

} // namespace

const QString& SongFamily()
{
    static const QString family = ResolveSongFamily();
    return family;
}

QFont SongFont(int pixelSize)
{
    QFont font;
    if (!SongFamily().isEmpty())
        font.setFamilies({SongFamily()});
    font.setPixelSize(pixelSize);
    // At small sizes the Song faces read crisp only from their embedded bitmaps, which FreeType
    // uses when the glyphs are not antialiased; an outline drawn one-bit loses strokes.
    if (HasChineseBitmaps(font))
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFont TFont::ToQFont() const
{
    const QString face = DecodeText(Name);
    const int pixelSize = Height < 0 ? -Height : (Height > 0 ? Height : 12);
    if (IsSongFace(face))
        return SongFont(pixelSize);
    QFont font;
    if (!face.isEmpty())
        font.setFamilies({face});
    font.setPixelSize(pixelSize);
    return font;
}
