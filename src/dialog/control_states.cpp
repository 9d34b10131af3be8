// Which of the settings dialog's controls are enabled.
#include "dialog/control_states.h"

ControlStates control_states(const Settings& s)
{
    const bool no_image = s.ImageSource == NoImage;
    const bool image_used = !no_image && s.ImageSource != BuiltInImage;
    // The plasma alone through a palette other than the simple one has no intensity of its own.
    const bool own_intensity = !(no_image && s.PaletteSource != SimplePalette);
    ControlStates c;
    c.image_file = s.ImageSource == ImageFile;
    c.resolution_lists = s.ImageResSource == CustomResolution;
    c.zoom = image_used;
    c.maintain_aspect = image_used && s.ZoomImageToScreen != 0;
    c.expand_plasma = image_used && (s.ZoomImageToScreen == 0 || s.MaintainAspectWhenZooming != 0);
    c.full_intensity_wrap = own_intensity;
    c.intensity = own_intensity && s.FullIntensityWrap == 0;
    c.palette_choice = no_image;
    c.funky_palette = no_image && s.PaletteSource == FunkyPalette;
    c.palette_file = no_image && s.PaletteSource == CustomPalette;
    c.effect_space = !no_image;
    c.rgb_flags = !no_image && s.UseColorSpace == ColourSpaceRGB;
    c.hsv_flags = !no_image && s.UseColorSpace == ColourSpaceHSV;
    c.hls_flags = !no_image && s.UseColorSpace == ColourSpaceHLS;
    return c;
}
