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

#include <memory>
#include <set>
#include <string>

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

} // namespace
