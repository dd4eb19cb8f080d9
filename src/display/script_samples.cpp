#include "display/script_samples.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <hb.h>
#include <iterator>
#include <map>
#include <utility>

namespace display {

namespace {

// The program's own sample texts, in their lines.
const QStringList kProgramSamples = {
    QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789"),
    QStringLiteral("The quick brown fox\r\njumps over \r\nthe lazy dog.\r\n0123456789"),
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789"),
};

// The letters by which a font counts as one that shows the default sample.
const QString kDefaultLetters = QStringLiteral("Thequickbrownfoxjumpsoverthelazydog0123456789");

// How many characters a run of a font's own characters shows, and how many
// of them on a line.
constexpr int kRunLength = 12;
constexpr int kRunLine = 4;

struct ScriptSample
{
    hb_script_t script;
    QStringList lines;
};

// A few words or a pangram for each common script; where a script has two
// forms of its letters in use (Han), each is tried in turn.
const std::vector<ScriptSample> &Samples()
{
    static const std::vector<ScriptSample> samples = {
        {HB_SCRIPT_LATIN,
         {QStringLiteral("THE QUICK BROWN FOX"), QStringLiteral("JUMPS OVER"),
          QStringLiteral("THE LAZY DOG")}},
        {HB_SCRIPT_ARABIC, {QStringLiteral("نص حكيم له سر قاطع"), QStringLiteral("وذو شأن عظيم")}},
        {HB_SCRIPT_HEBREW,
         {QStringLiteral("דג סקרן שט בים"), QStringLiteral("מאוכזב ולפתע"), QStringLiteral("מצא חברה")}},
        {HB_SCRIPT_SYRIAC, {QStringLiteral("ܫܠܡܐ ܥܠܡܐ")}},
        {HB_SCRIPT_THAANA, {QStringLiteral("ދިވެހި ބަސް")}},
        {HB_SCRIPT_DEVANAGARI, {QStringLiteral("नमस्ते दुनिया"), QStringLiteral("हिन्दी भाषा")}},
        {HB_SCRIPT_BENGALI, {QStringLiteral("আমার সোনার বাংলা"), QStringLiteral("আমি তোমায় ভালোবাসি")}},
        {HB_SCRIPT_GURMUKHI, {QStringLiteral("ਸਤ ਸ੍ਰੀ ਅਕਾਲ"), QStringLiteral("ਪੰਜਾਬੀ ਭਾਸ਼ਾ")}},
        {HB_SCRIPT_GUJARATI, {QStringLiteral("નમસ્તે"), QStringLiteral("ગુજરાતી ભાષા")}},
        {HB_SCRIPT_ORIYA, {QStringLiteral("ଓଡ଼ିଆ ଭାଷା")}},
        {HB_SCRIPT_TAMIL,
         {QStringLiteral("யாமறிந்த மொழிகளிலே"), QStringLiteral("தமிழ்மொழி போல்"),
          QStringLiteral("இனிதாவது எங்கும் காணோம்")}},
        {HB_SCRIPT_TELUGU, {QStringLiteral("నమస్కారం"), QStringLiteral("తెలుగు భాష")}},
        {HB_SCRIPT_KANNADA, {QStringLiteral("ನಮಸ್ಕಾರ"), QStringLiteral("ಕನ್ನಡ ಭಾಷೆ")}},
        {HB_SCRIPT_MALAYALAM, {QStringLiteral("നമസ്കാരം"), QStringLiteral("മലയാളം ഭാഷ")}},
        {HB_SCRIPT_SINHALA, {QStringLiteral("ආයුබෝවන්"), QStringLiteral("සිංහල භාෂාව")}},
        {HB_SCRIPT_THAI, {QStringLiteral("เป็นมนุษย์สุดประเสริฐ"), QStringLiteral("เลิศคุณค่า")}},
        {HB_SCRIPT_LAO, {QStringLiteral("ສະບາຍດີ"), QStringLiteral("ພາສາລາວ")}},
        {HB_SCRIPT_KHMER, {QStringLiteral("សួស្តី"), QStringLiteral("ភាសាខ្មែរ")}},
        {HB_SCRIPT_MYANMAR, {QStringLiteral("မင်္ဂလာပါ"), QStringLiteral("မြန်မာဘာသာ")}},
        {HB_SCRIPT_TIBETAN, {QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།")}},
        {HB_SCRIPT_GREEK,
         {QStringLiteral("Ταχίστη αλώπηξ"), QStringLiteral("βαφής ψημένη γη"),
          QStringLiteral("δρασκελίζει υπέρ"), QStringLiteral("νωθρού κυνός")}},
        {HB_SCRIPT_CYRILLIC,
         {QStringLiteral("Съешь же ещё"), QStringLiteral("этих мягких"),
          QStringLiteral("французских булок")}},
        {HB_SCRIPT_ARMENIAN, {QStringLiteral("Բարեւ աշխարհ"), QStringLiteral("Հայերեն")}},
        {HB_SCRIPT_GEORGIAN, {QStringLiteral("გამარჯობა"), QStringLiteral("მსოფლიო")}},
        {HB_SCRIPT_ETHIOPIC, {QStringLiteral("ሰላም ለዓለም"), QStringLiteral("አማርኛ")}},
        {HB_SCRIPT_HAN, {QStringLiteral("天地玄黃"), QStringLiteral("宇宙洪荒")}},
        {HB_SCRIPT_HAN, {QStringLiteral("天地玄黄"), QStringLiteral("宇宙洪荒")}},
        {HB_SCRIPT_HIRAGANA, {QStringLiteral("いろはにほへと"), QStringLiteral("ちりぬるを")}},
        {HB_SCRIPT_KATAKANA, {QStringLiteral("イロハニホヘト"), QStringLiteral("チリヌルヲ")}},
        {HB_SCRIPT_HANGUL, {QStringLiteral("다람쥐 헌 쳇바퀴에"), QStringLiteral("타고파")}},
        {HB_SCRIPT_ADLAM,
         {QStringLiteral("𞤀𞤣𞤤𞤢𞤥"), QStringLiteral("𞤆𞤵𞤤𞤢𞤪"),
          QStringLiteral("𞥑𞥒𞥓𞥔𞥕")}},
    };
    return samples;
}

// Whether the font maps every character of `lines` but the spaces.
bool MapsAll(const CharacterSet &mapped, const QStringList &lines)
{
    for (const QString &line : lines) {
        for (const char32_t code : line.toUcs4()) {
            if (code != U' ' && !mapped.Contains(code))
                return false;
        }
    }
    return true;
}

// The letters of the default sample, each once.
const std::vector<char32_t> &DefaultLetters()
{
    static const std::vector<char32_t> letters = [] {
        std::vector<char32_t> codes;
        for (const char32_t code : kDefaultLetters.toUcs4())
            codes.push_back(code);
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        return codes;
    }();
    return letters;
}

QString LinesForm(const QStringList &lines, bool oneLine)
{
    return lines.join(oneLine ? QStringLiteral(" ") : QStringLiteral("\r\n"));
}

// The script a character is counted for: its own, or, for the characters
// that belong to no one script (symbols, emoji, private use), none.
hb_script_t ScriptOf(char32_t code)
{
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
        return HB_SCRIPT_INVALID;
    return script;
}

// Whether a character shows something of its own: not a control, a format
// character, a space or a mark that needs a letter to sit on.
bool IsShowable(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return false;
    default:
        return true;
    }
}

// A run of the characters of `script` (none: symbols) that the font maps,
// from the block of 256 where it maps most of them.
QStringList RunOfCharacters(const std::vector<char32_t> &mapped, hb_script_t script)
{
    // Letters first: a script's punctuation and digits say less of it.
    std::vector<char32_t> chosen;
    for (const bool lettersOnly : {true, false}) {
        chosen.clear();
        for (const char32_t code : mapped) {
            if (IsShowable(code) && ScriptOf(code) == script && (!lettersOnly || QChar::isLetter(code)))
                chosen.push_back(code);
        }
        if (qsizetype(chosen.size()) >= kRunLength)
            break;
    }
    std::map<char32_t, int> perBlock;
    for (const char32_t code : chosen)
        ++perBlock[code >> 8];
    const auto densest = std::max_element(perBlock.begin(), perBlock.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    QStringList lines;
    if (densest == perBlock.end())
        return lines;
    auto from = std::lower_bound(chosen.begin(), chosen.end(), densest->first << 8);
    // Near the end of the characters, the run takes those before the block.
    if (chosen.end() - from < kRunLength)
        from = chosen.end() - qMin<qsizetype>(kRunLength, chosen.size());
    QString line;
    for (int n = 0; n < kRunLength && from != chosen.end(); ++n, ++from) {
        if (n > 0 && n % kRunLine == 0) {
            lines.append(line);
            line.clear();
        }
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += QString::fromUcs4(&*from, 1);
    }
    lines.append(line);
    return lines;
}

// The sample of the script the font covers best.
QStringList OwnScriptSample(const CharacterSet &characters)
{
    const std::vector<char32_t> &mapped = characters.Sorted();
    QHash<hb_script_t, int> letters;
    // Characters of one script lie together: the count of the last one
    // found is kept at hand.
    hb_script_t lastScript = HB_SCRIPT_INVALID;
    int *lastCount = nullptr;
    int symbols = 0;
    for (const char32_t code : mapped) {
        const hb_script_t script = ScriptOf(code);
        if (script == HB_SCRIPT_INVALID) {
            // Punctuation and digits that most fonts have say nothing of one.
            if (code >= 0x2000 && IsShowable(code))
                ++symbols;
            continue;
        }
        if (script != lastScript) {
            lastCount = &letters[script];
            lastScript = script;
        }
        ++*lastCount;
    }
    hb_script_t best = HB_SCRIPT_INVALID;
    int most = 0;
    for (auto it = letters.constBegin(); it != letters.constEnd(); ++it) {
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    }
    if (best != HB_SCRIPT_INVALID && most >= symbols) {
        for (const ScriptSample &sample : Samples()) {
            if (sample.script == best && MapsAll(characters, sample.lines))
                return sample.lines;
        }
        return RunOfCharacters(mapped, best);
    }
    QStringList run = RunOfCharacters(mapped, HB_SCRIPT_INVALID);
    // A font of nothing but digits and punctuation shows those.
    if (run.isEmpty())
        run = QStringList{QString::fromUcs4(mapped.data(), qMin<qsizetype>(kRunLength, mapped.size()))};
    return run;
}

QString OneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QString NoCharactersText()
{
    return QStringLiteral("This font has no characters to show");
}

ShownSample SampleToShow(const CharacterSet &mapped, const QString &text, bool programSample)
{
    ShownSample shown;
    shown.text = text;
    if (!programSample)
        return shown;
    if (mapped.IsEmpty()) {
        shown.text.clear();
        shown.noCharacters = true;
        return shown;
    }
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    const std::vector<char32_t> &letters = DefaultLetters();
    qsizetype found = 0;
    for (const char32_t code : letters)
        found += mapped.Contains(code) ? 1 : 0;
    if (found * 2 >= qsizetype(letters.size())) {
        // A font with the default's letters shows a program sample as it
        // is; a script sample shown for another font goes back to the
        // default.
        bool isScriptSample = true;
        for (const QString &sample : kProgramSamples) {
            if (text == sample || text == OneLine(sample))
                isScriptSample = false;
        }
        if (isScriptSample)
            shown.text = oneLine ? OneLine(kProgramSamples.constFirst()) : kProgramSamples.constFirst();
        return shown;
    }
    const QStringList sample = OwnScriptSample(mapped);
    shown.text = LinesForm(sample, oneLine);
    return shown;
}

void CharacterSet::SetDeleter::operator()(hb_set_t *set) const
{
    hb_set_destroy(set);
}

CharacterSet::CharacterSet() = default;

CharacterSet::CharacterSet(std::vector<char32_t> sorted) : mListed(true), mSorted(std::move(sorted)) {}

CharacterSet::CharacterSet(hb_set_t *set) : mSet(set) {}

CharacterSet::CharacterSet(CharacterSet &&) noexcept = default;
CharacterSet &CharacterSet::operator=(CharacterSet &&) noexcept = default;
CharacterSet::~CharacterSet() = default;

bool CharacterSet::IsEmpty() const
{
    return mSet ? hb_set_is_empty(mSet.get()) : mSorted.empty();
}

bool CharacterSet::Contains(char32_t code) const
{
    return mSet ? hb_set_has(mSet.get(), code) : std::binary_search(mSorted.begin(), mSorted.end(), code);
}

qsizetype CharacterSet::Count() const
{
    return mSet ? qsizetype(hb_set_get_population(mSet.get())) : qsizetype(mSorted.size());
}

const std::vector<char32_t> &CharacterSet::Sorted() const
{
    if (mListed || !mSet)
        return mSorted;
    mListed = true;
    mSorted.reserve(hb_set_get_population(mSet.get()));
    // Read in runs rather than one by one: a face maps thousands.
    hb_codepoint_t run[256];
    hb_codepoint_t last = HB_SET_VALUE_INVALID;
    for (unsigned count; (count = hb_set_next_many(mSet.get(), last, run, std::size(run))) > 0;) {
        mSorted.insert(mSorted.end(), run, run + count);
        last = run[count - 1];
    }
    return mSorted;
}

} // namespace display
