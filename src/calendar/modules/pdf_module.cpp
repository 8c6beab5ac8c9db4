// libkelvor-pdf.so: the PDF calendar drawn with Cairo, its texts set
// with Pango.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <functional>
#include <memory>
#include <unordered_map>

#include "calendar/modules.h"

namespace kelvor {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kRuleWidth = 0.5;
constexpr double kRuleGrey = 0.55;
constexpr double kShadeGrey = 0.92;
constexpr double kGreyText = 0.6;
// Unmeasured texts up to this long are kept for the pages that show them
// again; a longer one (the part of a foot list a page shows) is drawn once.
constexpr size_t kLongestKeptText = 200;

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
void freeGObject(void* object) { g_object_unref(object); }
using LayoutPtr = std::unique_ptr<PangoLayout, Deleter<void, freeGObject>>;
using ContextPtr = std::unique_ptr<PangoContext, Deleter<void, freeGObject>>;
using FontPtr = std::unique_ptr<PangoFontDescription,
                                Deleter<PangoFontDescription, pango_font_description_free>>;
using SurfacePtr =
    std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;

FontPtr fontFor(const TextStyle& style) {
  FontPtr font(pango_font_description_new());
  pango_font_description_set_family(font.get(), kFontFamily);
  pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
  pango_font_description_set_weight(font.get(),
                                    style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(),
                                   style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return font;
}

// Text that is not UTF-8 would be refused by Pango; its bad bytes become
// replacement characters instead, so a name is never lost.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

LayoutPtr makeLayout(PangoContext* context, const std::string& text, const TextStyle& style,
                     double width, bool alignRight) {
  LayoutPtr layout(pango_layout_new(context));
  FontPtr font = fontFor(style);
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout.get(), alignRight ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
  const std::string valid = validUtf8(text);
  pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
  return layout;
}

std::vector<TextLine> linesOf(PangoLayout* layout) {
  std::vector<TextLine> result;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    result.push_back({static_cast<size_t>(line->start_index),
                      static_cast<double>(logical.y + logical.height) / PANGO_SCALE});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return result;
}

// What a layout is made of: the same key, the same glyphs in the same
// places.
struct LayoutKey {
  std::string text;
  TextStyle style;
  double width = 0;
  bool alignRight = false;
  bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
  size_t operator()(const LayoutKey& key) const {
    size_t hash = std::hash<std::string>()(key.text);
    for (size_t part : {std::hash<double>()(key.style.size), std::hash<double>()(key.width),
                        size_t{key.style.bold} | size_t{key.style.italic} << 1 |
                            size_t{key.style.grey} << 2 | size_t{key.alignRight} << 3}) {
      hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
  }
};

// Sets each text once: a text measured by lines() keeps its layout until
// a block of it is drawn, which takes it; the short blocks that are drawn
// without being measured (the day numbers, the weekday names, the
// headers) keep theirs for every page. Shaping the text is most of the
// time a PDF takes.
class PangoMeasure : public TextMeasure {
 public:
  explicit PangoMeasure(PangoContext* context) : context_(context) {}

  std::vector<TextLine> lines(const std::string& text, const TextStyle& style,
                              double width) override {
    if (text.empty()) return {};
    auto [at, added] = measured_.try_emplace(LayoutKey{text, style, width});
    if (added) {
      at->second.layout = makeLayout(context_, text, style, width, false);
      at->second.lines = linesOf(at->second.layout.get());
    }
    return at->second.lines;
  }

  std::vector<TextLine> probe(const std::string& text, const TextStyle& style,
                              double width) override {
    if (text.empty()) return {};
    auto at = measured_.find(LayoutKey{text, style, width});
    if (at != measured_.end()) return at->second.lines;
    return linesOf(makeLayout(context_, text, style, width, false).get());
  }

  // The layout to draw the block with, made now when none is kept.
  LayoutPtr layoutFor(const TextBlock& block) {
    LayoutKey key{block.text, block.style, block.width, block.alignRight};
    auto at = measured_.find(key);
    if (at != measured_.end() && at->second.layout) {
      LayoutPtr layout = std::move(at->second.layout);
      measured_.erase(at);
      return layout;
    }
    if (key.text.size() > kLongestKeptText) {
      return makeLayout(context_, block.text, block.style, block.width, block.alignRight);
    }
    auto [kept, added] = unmeasured_.try_emplace(std::move(key));
    if (added) {
      kept->second = makeLayout(context_, block.text, block.style, block.width, block.alignRight);
    }
    return LayoutPtr(static_cast<PangoLayout*>(g_object_ref(kept->second.get())));
  }

 private:
  struct Measured {
    LayoutPtr layout;
    std::vector<TextLine> lines;
  };
  PangoContext* context_;
  std::unordered_map<LayoutKey, Measured, LayoutKeyHash> measured_;
  std::unordered_map<LayoutKey, LayoutPtr, LayoutKeyHash> unmeasured_;
};

// Fonts set without hinting, so that text measures the same whatever the
// desktop's font settings are.
ContextPtr makeContext(cairo_t* cr) {
  ContextPtr context(pango_cairo_create_context(cr));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context.get(), 72);
  return context;
}

void drawPage(cairo_t* cr, PangoMeasure& measure, const CalendarPage& page) {
  cairo_set_line_width(cr, kRuleWidth);
  for (const PageBox& box : page.boxes) {
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    if (box.shaded) {
      cairo_set_source_rgb(cr, kShadeGrey, kShadeGrey, kShadeGrey);
      cairo_fill_preserve(cr);
    }
    cairo_set_source_rgb(cr, kRuleGrey, kRuleGrey, kRuleGrey);
    cairo_stroke(cr);
  }
  for (const TextBlock& block : page.texts) {
    if (block.text.empty()) continue;
    const double shade = block.style.grey ? kGreyText : 0;
    cairo_set_source_rgb(cr, shade, shade, shade);
    LayoutPtr layout = measure.layoutFor(block);
    cairo_move_to(cr, block.x, block.y);
    pango_cairo_show_layout(cr, layout.get());
  }
}

struct StreamTarget {
  OutputSink* sink;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  OutputSink* sink = static_cast<StreamTarget*>(closure)->sink;
  const bool written = sink->write(std::string_view(reinterpret_cast<const char*>(data), length));
  return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

Status drawingFailure(cairo_status_t status, const OutputSink& sink) {
  if (sink.failed()) return Status::ioError(sink.status().message());
  return Status::ioError(std::string("the PDF could not be drawn: ") +
                         cairo_status_to_string(status));
}

// Every month is laid out before a byte is written, so a text that
// cannot be placed fails the calendar with the stream still empty. The
// texts are measured on a PDF surface that writes nowhere, with the font
// settings of the one drawn on (makeContext).
Status writeCalendar(const PdfCalendar& calendar, OutputSink& sink) {
  // The module's words are those of its own copy of the calendar layer.
  if (!(chosenCalendarLanguage() == calendar.language)) chooseCalendarLanguage(calendar.language);
  SurfacePtr nowhere(
      cairo_pdf_surface_create(nullptr, calendar.setup.width, calendar.setup.height));
  CairoPtr measuring(cairo_create(nowhere.get()));
  ContextPtr context = makeContext(measuring.get());
  PangoMeasure measure(context.get());
  std::vector<std::vector<CalendarPage>> months;
  for (const MonthContent& month : calendar.months) {
    StatusOr<std::vector<CalendarPage>> pages = layoutMonth(month, calendar.setup, measure);
    if (!pages) return pages.status();
    months.push_back(std::move(pages.value()));
  }
  StreamTarget target{&sink};
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(writeToSink, &target, calendar.setup.width,
                                                         calendar.setup.height));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, calendar.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "kelvor");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                 calendar.creationDate.c_str());
  CairoPtr cr(cairo_create(surface.get()));
  for (const std::vector<CalendarPage>& pages : months) {
    for (const CalendarPage& page : pages) {
      drawPage(cr.get(), measure, page);
      cairo_show_page(cr.get());
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS || sink.failed()) {
        return drawingFailure(cairo_status(cr.get()), sink);
      }
    }
  }
  cr.reset();
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS || sink.failed()) return drawingFailure(status, sink);
  return Status::ok();
}

constexpr PdfModule kTable{kModuleTableVersion, writeCalendar};

}  // namespace

}  // namespace kelvor

extern "C" __attribute__((visibility("default"))) const kelvor::PdfModule* kelvor_pdf_module() {
  return &kelvor::kTable;
}
