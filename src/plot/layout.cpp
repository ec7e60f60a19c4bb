// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/layout.h"

#include <algorithm>
#include <cmath>

#include "viewer.h"

namespace tarnell {

namespace {

// Twips to pixels as a control's size is converted: the nearest whole pixel.
int topixels(double twips, double twipsperpixel) {
  // Written as a negated test so that NaN, as well as zero and negative values, falls back to 15
  // twips a pixel, which is 96 dots per inch.
  if (!(twipsperpixel > 0)) twipsperpixel = 15;
  double px = std::nearbyint(twips / twipsperpixel);
  // Clamped before the cast, because converting a double outside int's range is undefined.
  return static_cast<int>(std::clamp(px, -1.0e9, 1.0e9));
}

}  // namespace

// 40000 is held to 32767, and -50, an image smaller than its viewport, becomes 0.
int scrollmaximum(double pixels) {
  if (!(pixels == pixels)) return 0;  // NaN
  double r = std::nearbyint(pixels);
  return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(design::kScrollLimit)));
}

// Starts from the current state, so whatever the rule leaves alone comes back as it went in. The
// control rectangles are filled only when resized is true.
LayoutResult resizelayout(const LayoutInput& in) {
  using namespace design;
  LayoutResult out;
  out.picture1width = in.picture1width;
  out.hscrollvisible = in.hscrollvisible;
  out.hscrollvalue = in.hscrollvalue;
  out.vscrollvalue = in.vscrollvalue;
  out.hscrollmax = in.hscrollmax;
  out.vscrollmax = in.vscrollmax;

  if (in.height > kMinHeight) {
    out.resized = true;
    const double tx = in.twipsperpixelx, ty = in.twipsperpixely;
    // The viewport fills the window less the room kept for frame, menu and scroll bars.
    double p2height = std::max(0.0, in.height - kPicture2Top - kBelowViewport);
    // A window 9600 twips wide leaves 9600 - 252 - 200 = 9148, which is 610 pixels at 15 twips
    // each.
    double p2width = std::max(0.0, in.width - kVScrollWidth - kBesideViewport);
    out.picture2 = {topixels(kPicture2Left, tx), topixels(kPicture2Top, ty), topixels(p2width, tx),
                    topixels(p2height, ty)};

    // The image is a multiple of the viewport wide, or as wide as the
    // reference device less a quarter inch.
    double p1width = in.autosize ? in.devwidth - in.dpix * 0.25 : topixels(in.hmultiplier * p2width, tx);
    if (!(p1width == p1width)) p1width = 1;
    out.picture1width = static_cast<int>(std::clamp(std::nearbyint(p1width), 1.0, 1.0e9));

    // Both bars are placed from the viewport's rounded pixels, not from twips again, so rounding
    // cannot open a gap beside them.
    out.vscroll1 = {topixels(kVScrollLeft, tx), out.picture2.top, topixels(kVScrollWidth, tx), out.picture2.height};
    out.hscroll1 = {topixels(kHScrollLeft, tx), out.picture2.top + out.picture2.height, out.picture2.width,
                    topixels(kHScrollHeight, ty)};
    if (in.autosize || in.scrolling || in.scrollmode) {
      out.hscrollvisible = true;
    } else {
      // With the bar hidden the user could not scroll back, so the image returns to its left edge.
      out.hscrollvalue = 0;
      out.hscrollvisible = false;
    }

    out.picture2innerwidth = std::max(0, out.picture2.width - 2 * in.picture2border);
    out.picture2innerheight = std::max(0, out.picture2.height - 2 * in.picture2border);
    // The vertical reach is the part of the image that overhangs: 1000 rows in a viewport of 600
    // give 400. The horizontal reach below is the whole image width.
    out.vscrollmax = scrollmaximum(static_cast<double>(in.picture1height) - out.picture2innerheight);
    out.hscrollmax = scrollmaximum(out.picture1width);
  }

  // A scroll bar never holds a value beyond its maximum.
  out.hscrollvalue = std::clamp(out.hscrollvalue, 0, out.hscrollmax);
  out.vscrollvalue = std::clamp(out.vscrollvalue, 0, out.vscrollmax);
  // Scrolling moves the image the other way: a value of 120 puts its left edge at -120.
  out.picture1left = -out.hscrollvalue;
  out.picture1top = -out.vscrollvalue;
  return out;
}

// The caller supplies only the window's size, twips per pixel and border; the other inputs are
// overwritten from the viewer here.
LayoutResult applylayout(Viewer& v, LayoutInput in) {
  in.autosize = v.ui.autosize;
  in.hmultiplier = v.settings.hmultiplier;
  in.devwidth = v.settings.devwidth;
  in.dpix = v.settings.dpix;
  in.scrolling = v.settings.scrolling;
  in.scrollmode = v.file.scrollmode;
  in.picture1width = v.picture1.width();
  in.picture1height = v.picture1.height();
  in.hscrollvisible = v.ui.hscrollvisible;
  in.hscrollvalue = v.ui.hscrollvalue;
  in.vscrollvalue = v.ui.vscrollvalue;
  in.hscrollmax = v.ui.hscrollmax;
  in.vscrollmax = v.ui.vscrollmax;

  LayoutResult r = resizelayout(in);
  // A window too low returns zero inner sizes, which must not replace the stored ones.
  if (r.resized) {
    v.picture1.setWidth(r.picture1width);
    r.picture1width = v.picture1.width();  // the raster may hold less
    v.ui.picture2width = r.picture2innerwidth;
    v.ui.picture2height = r.picture2innerheight;
  }
  // Stored in either case, since the values are clamped to their maxima even without a resize.
  v.ui.hscrollvisible = r.hscrollvisible;
  v.ui.hscrollvalue = r.hscrollvalue;
  v.ui.vscrollvalue = r.vscrollvalue;
  v.ui.hscrollmax = r.hscrollmax;
  v.ui.vscrollmax = r.vscrollmax;
  return r;
}

}  // namespace tarnell
