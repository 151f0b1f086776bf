// fontconfig's configuration as we load it: the same rules and fonts as fontconfig's own start-up.
#include "desktop/FontConfiguration.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The files whose rules a configuration applies.
std::set<std::string> AppliedFiles(FcConfig* config)
{
    std::set<std::string> files;
    FcConfigFileInfoIter it;
    FcConfigFileInfoIterInit(config, &it);
    do {
        FcChar8* name = nullptr;
        FcChar8* description = nullptr;
        FcBool enabled = FcFalse;
        if (FcConfigFileInfoIterGet(config, &it, &name, &description, &enabled) && enabled)
            files.insert(reinterpret_cast<const char*>(name));
        FcStrFree(name);
        FcStrFree(description);
    } while (FcConfigFileInfoIterNext(config, &it));
    return files;
}

// The file that `request` resolves to.
std::string Match(FcConfig* config, const char* request)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    return file;
}

TEST(FontConfiguration, AppliesTheSameRulesAndFontsAsFontconfigIncludingTheUsersOwn)
{
    // A user's own rule, which must survive: a made-up family that the user maps to DejaVu Sans Mono.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("fontconfig")));
    const QString userFile = home.filePath(QStringLiteral("fontconfig/fonts.conf"));
    QFile conf(userFile);
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(R"(<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><match target="pattern"><test name="family"><string>Tavrune Probe</string></test>
<edit name="family" mode="assign" binding="strong"><string>DejaVu Sans Mono</string></edit></match></fontconfig>
)");
    conf.close();
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());

    const Config ours(LoadFontConfiguration());
    const Config theirs(FcInitLoadConfigAndFonts());
    if (!wasSet)
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
    ASSERT_TRUE(ours) << "the configuration did not load";
    ASSERT_TRUE(theirs);

    const std::set<std::string> applied = AppliedFiles(ours.get());
    EXPECT_EQ(applied, AppliedFiles(theirs.get()));
    EXPECT_TRUE(applied.contains(userFile.toStdString())) << "the user's own configuration was left out";
    EXPECT_EQ(FcConfigGetFonts(ours.get(), FcSetSystem)->nfont, FcConfigGetFonts(theirs.get(), FcSetSystem)->nfont);
    for (const char* request : {"Tavrune Probe", "sans-serif:lang=zh-cn", "serif", "SimSun", "monospace:bold"})
        EXPECT_EQ(Match(ours.get(), request), Match(theirs.get(), request)) << request;
    EXPECT_NE(Match(ours.get(), "Tavrune Probe").find("DejaVuSansMono"), std::string::npos)
        << "the user's rule was not applied";
}

// fontconfig's diagnostics print as for any program: its configuration files, one line each as it loads them.
TEST(FontConfiguration, LeavesStartUpToFontconfigWhereItsDiagnosticsAreAsked)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FC_DEBUG"), QStringLiteral("1024"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(DISPLAY_PROBE_PATH), {});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString printed = QString::fromLocal8Bit(probe.readAllStandardOutput());
    FcChar8* main = FcConfigFilename(nullptr);
    ASSERT_NE(main, nullptr);
    const QString expected = QStringLiteral("Loading config file from ") + QString::fromLocal8Bit(reinterpret_cast<char*>(main));
    FcStrFree(main);
    EXPECT_TRUE(printed.contains(expected)) << printed.left(2000).toStdString();

    qputenv("FC_DEBUG", "1024");
    EXPECT_EQ(LoadFontConfiguration(), nullptr) << "a configuration loaded here prints no diagnostics";
    qunsetenv("FC_DEBUG");
}

// The strike sizes in the EBLC table of the face that the toolkit draws `family`'s Chinese with, as
// the toolkit itself reads the table: a version, the strikes' number, then 48 bytes a strike, whose
// byte 45 is its height in pixels.
std::set<int> ToolkitStrikes(const QString& family)
{
    QFont font(family);
    font.setPixelSize(12);
    const QByteArray table = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese).fontTable("EBLC");
    constexpr qsizetype Header = 8, Record = 48, PixelsAt = 45;
    const qsizetype count = table.size() >= Header ? qFromBigEndian<quint32>(table.constData() + 4) : 0;
    std::set<int> strikes;
    for (qsizetype i = 0; i < count && Header + (i + 1) * Record <= table.size(); ++i)
        strikes.insert(static_cast<unsigned char>(table[Header + i * Record + PixelsAt]));
    return strikes;
}

// The strikes are read from the face fontconfig lists for the family, not from a font engine:
// for every installed Chinese family, the same sizes as the toolkit reads from its own engine.
TEST(FontConfiguration, FindsTheSameBitmapStrikesAsTheToolkitsEngine)
{
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    bool songSeen = false;
    for (const QString& family : chinese) {
        SCOPED_TRACE(family.toStdString());
        const std::set<int> expected = ToolkitStrikes(family);
        songSeen = songSeen || (family == QStringLiteral("AR PL UMing CN") && !expected.empty());
        for (int pixels = 6; pixels <= 40; ++pixels)
            EXPECT_EQ(HasBitmapStrike(family.toUtf8().constData(), pixels), expected.contains(pixels)) << pixels;
    }
    EXPECT_TRUE(songSeen) << "no Chinese family with strikes to compare (fonts-arphic-uming)";
    EXPECT_FALSE(HasBitmapStrike("DejaVu Sans", 12)) << "an outline-only face";
    EXPECT_FALSE(HasBitmapStrike("Tavrune No Such Family", 12));
}

// A face of `tables` directory entries whose EBLC table (when `eblcLength` is not zero) lists
// `strikes`, at `at` within its file.
QByteArray Face(quint32 at, const std::vector<int>& strikes, quint32 eblcLength, quint16 tables = 2)
{
    const quint32 directory = 12 + 16 * quint32{tables};
    QByteArray face(qsizetype{directory}, '\0');
    qToBigEndian<quint32>(0x00010000, face.data());
    qToBigEndian<quint16>(tables, face.data() + 4);
    // An unrelated table first, so that the directory is searched.
    std::memcpy(face.data() + 12, "cmap", 4);
    if (eblcLength != 0 && tables > 1) {
        std::memcpy(face.data() + 28, "EBLC", 4);
        qToBigEndian<quint32>(at + directory, face.data() + 36);
        qToBigEndian<quint32>(eblcLength, face.data() + 40);
    }
    const auto count = static_cast<qsizetype>(strikes.size());
    QByteArray eblc(8 + 48 * count, '\0');
    qToBigEndian<quint32>(0x00020000, eblc.data());
    qToBigEndian<quint32>(static_cast<quint32>(count), eblc.data() + 4);
    for (qsizetype i = 0; i < count; ++i)
        eblc[8 + 48 * i + 45] = static_cast<char>(strikes[static_cast<std::size_t>(i)]);
    return face + eblc;
}

// Strikes read from a font file's own bytes: a plain face, a collection's faces, and files that
// end before what they say they hold, which must give none rather than read past their end.
TEST(FontConfiguration, ReadsBitmapStrikesFromTheFileAndStopsWhereItEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray collection(20, '\0');
    std::memcpy(collection.data(), "ttcf", 4);
    qToBigEndian<quint32>(2, collection.data() + 8);
    const QByteArray first = Face(20, {16}, 56);
    const auto second = static_cast<quint32>(20 + first.size());
    qToBigEndian<quint32>(20, collection.data() + 12);
    qToBigEndian<quint32>(second, collection.data() + 16);
    collection += first + Face(second, {12, 14}, 104);
    const QByteArray plain = Face(0, {12, 13, 15}, 152);
    const struct {
        const char* what;
        QByteArray bytes;
        int index;
        std::vector<int> strikes;
    } cases[] = {
        {"a plain face", plain, 0, {12, 13, 15}},
        {"a plain face asked for its second face", plain, 1, {}},
        {"a variable face's instance", plain, 0x30000, {12, 13, 15}},
        {"a collection's first face", collection, 0, {16}},
        {"a collection's second face", collection, 1, {12, 14}},
        {"a collection's face beyond its count", collection, 2, {}},
        {"no EBLC table", Face(0, {12}, 0), 0, {}},
        {"strikes beyond the table's length", Face(0, {12, 13, 15}, 8 + 48), 0, {12}},
        {"a file cut inside the strikes", plain.left(plain.size() - 10), 0, {12, 13}},
        {"a file cut inside the directory", plain.left(20), 0, {}},
        {"a directory of more tables than the file has", Face(0, {}, 0, 2).left(12) + QByteArray(4, 'x'), 0, {}},
        {"an empty file", QByteArray(), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(dir.filePath(QStringLiteral("face")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        EXPECT_EQ(BitmapStrikes(file.fileName().toUtf8().constData(), c.index), c.strikes);
    }
    EXPECT_TRUE(BitmapStrikes(dir.filePath(QStringLiteral("missing")).toUtf8().constData(), 0).empty());
}

} // namespace
