// The floor that display_bench measures the font area's pages against: the
// least work that shows a page of fonts never seen before, with nothing of
// the program around it, in a process of its own so that nothing the
// program does (its threads, its heap, its caches, its malloc settings)
// moves it. Links FreeType and HarfBuzz alone.
//
//   display_floor PAGES_FILE PIXEL_SIZE THREADS
//
// PAGES_FILE names the font files in the order the page shows them, a
// blank line after each page, each font on a line of its own: its path,
// then the lines of text its panel draws (the sample, or the sample in the
// font's script, as wrapped and kept in the panel), each after a tab and
// percent-encoded (UTF-8). PIXEL_SIZE is the size in device pixels the page
// draws them at. For each font, inside the clock: the file opened and read
// whole, the face opened by FreeType and by HarfBuzz from the same bytes,
// each line shaped and every glyph rendered at the size, everything closed
// and freed.
//
// The pages are run on one thread, then on THREADS threads (the calling one
// and THREADS - 1 others, each with FreeType and HarfBuzz of its own), each
// page's fonts taken by whichever thread is free, one page at a time, as the
// program's page does. Prints for each page "floor-page N MS1 CPU1 MSN CPUN"
// (wall time and CPU of the whole process, all threads, in ms) and last
// "floor: THREADS PAGES MS1 CPU1 MSN CPUN", the medians.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <hb.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A font of a page, and the lines its panel draws.
struct Font
{
    std::string path;
    std::vector<std::string> lines;
};

using Page = std::vector<Font>;

struct PageTimes
{
    double wall = 0;
    double cpu = 0;
};

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The whole of a file, read as the page reads it: one descriptor, the size
// from fstat(), read() to the end. Empty when it cannot be read.
std::vector<unsigned char> ReadWhole(const std::string &path)
{
    std::vector<unsigned char> bytes;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return bytes;
    struct stat status
    {};
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
        bytes.resize(size_t(status.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        bytes.resize(done);
    }
    ::close(descriptor);
    return bytes;
}

// FreeType and HarfBuzz of one thread, and the loop for one font.
class Drawer
{
public:
    explicit Drawer(double pixelSize) : mPixelSize(pixelSize)
    {
        FT_Init_FreeType(&mLibrary);
        mBuffer = hb_buffer_create();
    }
    ~Drawer()
    {
        hb_buffer_destroy(mBuffer);
        FT_Done_FreeType(mLibrary);
    }
    Drawer(const Drawer &) = delete;
    Drawer &operator=(const Drawer &) = delete;

    void Draw(const Font &sample)
    {
        const std::vector<unsigned char> bytes = ReadWhole(sample.path);
        if (bytes.empty())
            return;
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(mLibrary, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0)
            return;
        if (FT_Set_Char_Size(face, 0, FT_F26Dot6(mPixelSize * 64 + 0.5), 72, 72) != 0 &&
            face->num_fixed_sizes > 0)
            FT_Select_Size(face, 0);
        hb_blob_t *blob = hb_blob_create(reinterpret_cast<const char *>(bytes.data()), unsigned(bytes.size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t *shaperFace = hb_face_create(blob, 0);
        hb_font_t *font = hb_font_create(shaperFace);
        for (const std::string &line : sample.lines) {
            hb_buffer_clear_contents(mBuffer);
            hb_buffer_add_utf8(mBuffer, line.data(), int(line.size()), 0, int(line.size()));
            hb_buffer_guess_segment_properties(mBuffer);
            hb_shape(font, mBuffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(mBuffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                if (FT_Load_Glyph(face, infos[g].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_COLOR) == 0)
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            }
        }
        hb_font_destroy(font);
        hb_face_destroy(shaperFace);
        hb_blob_destroy(blob);
        FT_Done_Face(face);
    }

private:
    double mPixelSize = 0;
    FT_Library mLibrary = nullptr;
    hb_buffer_t *mBuffer = nullptr;
};

// The calling thread and `count` - 1 others drawing one page at a time,
// each font by whichever thread takes it first.
class Threads
{
public:
    Threads(int count, double pixelSize) : mPixelSize(pixelSize)
    {
        for (int i = 1; i < count; ++i)
            mThreads.emplace_back([this] { Run(); });
    }
    ~Threads()
    {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mStart.notify_all();
        for (std::thread &thread : mThreads)
            thread.join();
    }
    Threads(const Threads &) = delete;
    Threads &operator=(const Threads &) = delete;

    void DrawPage(Drawer &own, const Page &page)
    {
        {
            std::lock_guard lock(mMutex);
            mPage = &page;
            mNext = 0;
            mBusy = int(mThreads.size());
            ++mGeneration;
        }
        mStart.notify_all();
        Take(own, page);
        std::unique_lock lock(mMutex);
        mFinished.wait(lock, [&] { return mBusy == 0; });
        mPage = nullptr;
    }

private:
    void Take(Drawer &drawer, const Page &page)
    {
        for (size_t i = mNext++; i < page.size(); i = mNext++)
            drawer.Draw(page[i]);
    }

    void Run()
    {
        Drawer drawer(mPixelSize);
        unsigned seen = 0;
        std::unique_lock lock(mMutex);
        for (;;) {
            mStart.wait(lock, [&] { return mStopping || mGeneration != seen; });
            if (mStopping)
                return;
            seen = mGeneration;
            const Page &page = *mPage;
            lock.unlock();
            Take(drawer, page);
            lock.lock();
            if (--mBusy == 0)
                mFinished.notify_one();
        }
    }

    double mPixelSize = 0;
    std::mutex mMutex;
    std::condition_variable mStart;
    std::condition_variable mFinished;
    const Page *mPage = nullptr;
    std::atomic<size_t> mNext = 0;
    int mBusy = 0;
    unsigned mGeneration = 0;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string PercentDecoded(const std::string &text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            decoded += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// A line of the pages file: the path, then the lines, tab-separated.
Font ParseFont(const std::string &line)
{
    Font font;
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t tab = line.find('\t', start);
        const std::string field =
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (first)
            font.path = field;
        else
            font.lines.push_back(PercentDecoded(field));
        if (tab == std::string::npos)
            return font;
        start = tab + 1;
    }
}

std::vector<Page> ReadPages(const std::string &path)
{
    std::vector<Page> pages;
    std::ifstream in(path);
    std::string line;
    Page page;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!page.empty())
                pages.push_back(std::move(page));
            page.clear();
        } else {
            page.push_back(ParseFont(line));
        }
    }
    if (!page.empty())
        pages.push_back(std::move(page));
    return pages;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: display_floor PAGES_FILE PIXEL_SIZE THREADS\n");
        return 2;
    }
    const std::vector<Page> pages = ReadPages(argv[1]);
    const double pixelSize = std::atof(argv[2]);
    const int threadCount = std::max(1, std::atoi(argv[3]));
    if (pages.empty() || pixelSize <= 0) {
        std::fprintf(stderr, "display_floor: no pages or no size\n");
        return 1;
    }

    std::vector<PageTimes> one(pages.size());
    std::vector<PageTimes> many(pages.size());
    {
        Drawer drawer(pixelSize);
        for (size_t p = 0; p < pages.size(); ++p) {
            const double cpu = ProcessCpuMs();
            const double wall = WallMs();
            for (const Font &font : pages[p])
                drawer.Draw(font);
            one[p] = {WallMs() - wall, ProcessCpuMs() - cpu};
        }
    }
    {
        Drawer drawer(pixelSize);
        Threads threads(threadCount, pixelSize);
        for (size_t p = 0; p < pages.size(); ++p) {
            const double cpu = ProcessCpuMs();
            const double wall = WallMs();
            threads.DrawPage(drawer, pages[p]);
            many[p] = {WallMs() - wall, ProcessCpuMs() - cpu};
        }
    }

    std::vector<double> figures[4];
    for (size_t p = 0; p < pages.size(); ++p) {
        std::printf("floor-page %zu %.4f %.4f %.4f %.4f\n", p, one[p].wall, one[p].cpu, many[p].wall,
                    many[p].cpu);
        figures[0].push_back(one[p].wall);
        figures[1].push_back(one[p].cpu);
        figures[2].push_back(many[p].wall);
        figures[3].push_back(many[p].cpu);
    }
    std::printf("floor: %d %zu %.4f %.4f %.4f %.4f\n", threadCount, pages.size(), Median(figures[0]),
                Median(figures[1]), Median(figures[2]), Median(figures[3]));
    return 0;
}
