// The plasma's shaders (the field, the raw blocks, the image's colour
// spaces) and the textures they read.
#include "gpu/plasma_shaders.h"

#include <algorithm>

namespace {

// A triangle over the whole viewport from gl_VertexID: no vertex buffer.
const char* const VERTEX = R"(#version 300 es
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// This must be the first part of each fragment shader, because #version has to come before
// everything else. ES gives fragment shaders no default float precision, and their default int
// precision, mediump, may hold as few as 16 bits: too few for the packed 24-bit colours and the
// 32-bit words.
const char* const HEADER = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// The fragment's pixel in the frame, counted from its top left: GL counts
// the surface's rows from the bottom.
const char* const FRAME_PIXEL = R"(
uniform ivec2 origin;
uniform int surface_height;

ivec2 frame_pixel() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    p.y = surface_height - 1 - p.y;
    return p - origin;
}
)";

// The field's sample, as sum_field_rows makes it. Integer arithmetic only:
// 8-bit values wrap where the processor's bytes wrap (& 255u).
const char* const FIELD = R"(
uniform highp usampler2D distance_table;
uniform highp usampler2D sine_table;
uniform ivec2 windows[4];
uniform uint roll, base, intensity;
uniform bool folds;

uint field_sample(ivec2 s) {
    uint v = texelFetch(distance_table, windows[0] + s, 0).r
           + texelFetch(sine_table, windows[1] + s, 0).r
           + texelFetch(sine_table, windows[2] + s, 0).r
           + texelFetch(sine_table, windows[3] + s, 0).r + roll;
    v &= 255u;
    if (folds) {
        uint t = v < 128u ? 2u * v : 511u - 2u * v;
        v = (base + ((t * intensity) >> 8)) & 255u;
    }
    return v;
}
)";

// The raw path: each sample as a 2 x 2 block, through the colour table or grey.
const char* const RAW_MAIN = R"(
uniform highp usampler2D colours;  // 256 x 1: r, g, b, filler
uniform ivec4 place;               // x0, y0, cols, lines of the blocks
uniform bool clut;
uniform float bias;
out vec4 pixel;

void main() {
    ivec2 q = frame_pixel() - place.xy;
    if (q.x < 0 || q.y < 0 || q.x >= place.z || q.y >= place.w) {
        pixel = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    uint v = field_sample(q >> 1);
    uvec3 c = clut ? texelFetch(colours, ivec2(int(v), 0), 0).rgb : uvec3(v);
    pixel = vec4((vec3(c) + bias) / 255.0, 1.0);
}
)";

// The image path: a colour-space word per pixel, its channels moved by the
// field's sample read as a signed byte, converted to RGB as
// colour/colour_space_to_rgb.h does, in 32-bit integers.
const char* const IMAGE_MAIN = R"(
uniform highp usampler2D words;
uniform ivec4 image_place;   // x0, y0, cols, rows in the frame
uniform float bias;
uniform int space;           // 1 RGB, 2 HSV, 3 HLS
uniform ivec3 masks;         // -1 where a channel is modulated, else 0
out vec4 pixel;

uint pack(int r, int g, int b) { return (uint(r) << 16) | (uint(g) << 8) | uint(b); }

// Any 16-bit hue into 0 ... 1535 (% is undefined for negative operands).
int normalise_hue(int h) { return (h + 1536 * 22) % 1536; }

uint hsv_to_rgb(int hue, int s, int v) {
    if (s == 0) return pack(v, v, v);
    int h = normalise_hue(hue);
    int k = (s * v) >> 8;
    int x = ((h & 255) * k) >> 8;
    int m = v - k;
    int sector = h >> 8;
    if (sector == 0) return pack(v, m + x, m);
    if (sector == 1) return pack(v - x, v, m);
    if (sector == 2) return pack(m, v, m + x);
    if (sector == 3) return pack(m, v - x, v);
    if (sector == 4) return pack(m + x, m, v);
    return pack(v, m, v - x);
}

uint hls_to_rgb(int hue, int l, int s) {
    if (s == 0) return pack(l, l, l);
    int h = normalise_hue(hue);
    int ls = (l * s) >> 8;
    int top = l < 128 ? l + ls : l + s - ls - 1;
    int bottom = 2 * l - top;
    int span = top - bottom;
    int f = h & 255;
    int up = bottom + ((span * f) >> 8);
    int down = bottom + ((span * (255 - f)) >> 8);
    int sector = h >> 8;
    if (sector == 0) return pack(top, up, bottom);
    if (sector == 1) return pack(down, top, bottom);
    if (sector == 2) return pack(bottom, top, up);
    if (sector == 3) return pack(bottom, down, top);
    if (sector == 4) return pack(up, bottom, top);
    return pack(top, bottom, down);
}

void main() {
    ivec2 q = frame_pixel() - image_place.xy;
    if (q.x < 0 || q.y < 0 || q.x >= image_place.z || q.y >= image_place.w) {
        pixel = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    uint v = field_sample(q >> 1);
    int signed_sample = int(v) - int((v & 128u) << 1);  // the byte as a signed one
    uint w = texelFetch(words, q, 0).r;
    // Channel 0 wraps in 16 bits, then is read as signed.
    uint u0 = ((w >> 16) + uint((6 * signed_sample) & masks.x)) & 0xFFFFu;
    int c0 = int(u0 << 16) >> 16;
    int c1 = clamp(int((w >> 8) & 255u) + (signed_sample & masks.y), 0, 255);
    int c2 = clamp(int(w & 255u) + (signed_sample & masks.z), 0, 255);
    uint rgb = space == 1 ? pack(clamp(c0, 0, 255), c1, c2)
             : space == 2 ? hsv_to_rgb(c0, c1, c2)
                          : hls_to_rgb(c0, c1, c2);
    uvec3 bytes = uvec3(rgb >> 16, rgb >> 8, rgb) & 255u;
    pixel = vec4((vec3(bytes) + bias) / 255.0, 1.0);
}
)";

// The statistics overlay as the processor drew it into a 32-bit bitmap:
// its pixels in the library's channel layout, and a top byte of 0xFF where
// no text is, so that the plasma under it stays.
const char* const OVERLAY_MAIN = R"(
uniform highp usampler2D overlay;
uniform ivec3 shifts;
uniform float bias;
out vec4 pixel;

void main() {
    uint w = texelFetch(overlay, frame_pixel(), 0).r;
    if ((w >> 24) != 0u)
        discard;
    uvec3 bytes = uvec3(w >> uint(shifts.r), w >> uint(shifts.g), w >> uint(shifts.b)) & 255u;
    pixel = vec4((vec3(bytes) + bias) / 255.0, 1.0);
}
)";

// GL joins the parts in the order given, as one source. Returns 0 with `error` set when they do
// not compile, and the shader is then already deleted.
GLuint compile(GLenum type, const char* const* parts, int count, std::string* error)
{
    GLuint shader = glCreateShader(type);
    // Null lengths tell GL that each part ends at its zero byte.
    glShaderSource(shader, count, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts as an empty string, so the message is well formed even if the driver
        // writes no log. A longer log is cut to 1023 characters.
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Every program gets its own compiled copy of VERTEX. Returns 0 with `error` set when either
// shader fails to compile or the two do not link; nothing is left behind then.
GLuint link_program(const char* const* fragment_parts, int count, std::string* error)
{
    GLuint vertex = compile(GL_VERTEX_SHADER, &VERTEX, 1, error);
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragment_parts, count, error) : 0;
    // This covers both failures: if the vertex shader failed, `fragment` is 0 too, and
    // glDeleteShader ignores the 0 it is given.
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Shaders attached to a program are only marked here. GL frees them with the program, so no
    // caller has to keep their names.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        *error = std::string("a shader does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Integer textures are complete only without filtering: the default
// minifying filter (a mipmapped one) would make every fetch 0.
GLuint integer_texture()
{
    // The new texture is still bound on return; init_plasma_shaders relies on that for the last
    // one it makes.
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A quarter step above each byte's value: the same byte whether the
// conversion to the 8-bit surface rounds or truncates.
const float BIAS = 0.25f;

// glUniform calls act on the program in use, so the caller must have called glUseProgram with this
// same program. A uniform the linker dropped has location -1, which GL ignores.
void set_common_uniforms(GLuint program, const GpuFrame& f)
{
    const FieldSources& s = f.sources;
    // Four x, y pairs laid flat for an ivec2 array: window 3 is at indices 6 and 7. The shader
    // reads the distance table through window 0 and the sine table through windows 1 to 3.
    GLint windows[8];
    for (int n = 0; n < 4; n++) {
        windows[2 * n] = s.window_x[n];
        windows[2 * n + 1] = s.window_y[n];
    }
    // These unit numbers must match the units on which draw_plasma_frame binds the two tables.
    glUniform1i(glGetUniformLocation(program, "distance_table"), 0);
    glUniform1i(glGetUniformLocation(program, "sine_table"), 1);
    glUniform2iv(glGetUniformLocation(program, "windows"), 4, windows);
    glUniform1ui(glGetUniformLocation(program, "roll"), s.roll);
    glUniform1ui(glGetUniformLocation(program, "base"), s.base);
    glUniform1ui(glGetUniformLocation(program, "intensity"), s.intensity);
    glUniform1i(glGetUniformLocation(program, "folds"), s.folds);
    // Byte 100 goes out as 100.25 / 255. Scaled back it is 100.25, which gives 100 rounded or
    // truncated, where a plain 100 / 255 could come out just under 100 and truncate to 99. At 255
    // the value passes 1.0 and is clamped to it.
    glUniform1f(glGetUniformLocation(program, "bias"), BIAS);
    glUniform2i(glGetUniformLocation(program, "origin"), f.x, f.y);
    glUniform1i(glGetUniformLocation(program, "surface_height"), f.surface_height);
}

// The frame's rectangle of the surface, in GL's rows from the bottom.
void set_viewport(const GpuFrame& f)
{
    // On a surface 1080 high, a frame of 400 rows at y 100 starts at GL row 1080 - 100 - 400 =
    // 580. Its top row is GL row 979, which frame_pixel turns back into 1080 - 1 - 979 - 100 = 0.
    glViewport(f.x, f.surface_height - f.y - f.height, f.width, f.height);
}

}  // namespace

// Needs the context current. When it returns false, whatever was made stays in `shaders` for
// free_plasma_shaders.
bool init_plasma_shaders(PlasmaShaders* shaders, std::string* error)
{
    PlasmaShaders& g = *shaders;
    // The order matters: HEADER first, then the functions before the main that calls them. The
    // overlay does not sample the field and goes without FIELD.
    const char* raw[] = {HEADER, FRAME_PIXEL, FIELD, RAW_MAIN};
    const char* image[] = {HEADER, FRAME_PIXEL, FIELD, IMAGE_MAIN};
    const char* overlay[] = {HEADER, FRAME_PIXEL, OVERLAY_MAIN};
    g.raw = link_program(raw, 4, error);
    // Each program is linked only if the one before it was. Testing `overlay` alone therefore
    // covers all three, and `error` keeps the message of the first failure.
    g.image = g.raw ? link_program(image, 4, error) : 0;
    g.overlay = g.image ? link_program(overlay, 3, error) : 0;
    if (!g.overlay)
        return false;
    // Dithering is on by default in ES and may move a byte.
    glDisable(GL_DITHER);
    // The vertex array has no attributes, since the triangle's corners come from gl_VertexID.
    // Having its own keeps the draws apart from vertex state set elsewhere in the context.
    glGenVertexArrays(1, &g.vao);
    g.distance = integer_texture();
    g.sine = integer_texture();
    g.words = integer_texture();
    g.overlay_words = integer_texture();
    // This one is made last because the glTexImage2D below sizes the texture still bound.
    g.colours = integer_texture();
    // Storage only, with undefined contents. draw_plasma_frame fills it before a frame with `clut`
    // set, and without `clut` the shader does not fetch from it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8UI, 256, 1, 0, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, nullptr);
    // This is the first glGetError here, so an error left unread in the context from before would
    // also be reported as this failure.
    if (glGetError() != GL_NO_ERROR) {
        *error = "the textures cannot be made";
        return false;
    }
    return true;
}

// The textures are sized anew on every call, so a build of another size needs no other step. They
// are bound on whichever unit is active, which does no harm because the draws bind their own units
// again.
void upload_wave_tables(PlasmaShaders* shaders, const uint8_t* distance, const uint8_t* sine, int half_width,
                        int half_height)
{
    // A row of bytes need not be a multiple of 4 long. With a half_width of 161 it has 322 bytes;
    // under GL's default alignment of 4 it would step 324, and each row would be read 2 bytes
    // further off.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, shaders->distance);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, 2 * half_width, 2 * half_height, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                 distance);
    glBindTexture(GL_TEXTURE_2D, shaders->sine);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, 2 * half_width, 2 * half_height, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                 sine);
}

void upload_image_words(PlasmaShaders* shaders, const uint32_t* words, int width, int height)
{
    // Rows of 32-bit words are multiples of 4 bytes at any width, so this alignment adds no
    // padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, shaders->words);
    // R32UI keeps each word unconverted, so the shader can shift its channels out: channel 0 from
    // the upper 16 bits, the other two from the low bytes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, width, height, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, words);
}

// Textures, vertex array, viewport and program are set again for every frame, because another
// run's shaders may have drawn in the same context since the last one. The tables must have been
// uploaded before.
void draw_plasma_frame(PlasmaShaders* shaders, const GpuFrame& f)
{
    PlasmaShaders& g = *shaders;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.distance);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.sine);
    glBindVertexArray(g.vao);
    set_viewport(f);
    const GLuint program = f.image ? g.image : g.raw;
    // This has to come before any uniform is set, since the values go to the program in use.
    glUseProgram(program);
    set_common_uniforms(program, f);
    if (f.image) {
        // Both paths use unit 2 for their own texture; a frame takes only one of them.
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.words);
        glUniform1i(glGetUniformLocation(program, "words"), 2);
        glUniform4i(glGetUniformLocation(program, "image_place"), f.place.x0, f.place.y0, f.place.cols, f.place.rows);
        glUniform1i(glGetUniformLocation(program, "space"), f.space);
        glUniform3i(glGetUniformLocation(program, "masks"), f.masks[0], f.masks[1], f.masks[2]);
    } else {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, g.colours);
        // One row of 256 entries of 4 bytes is 1024 bytes, a multiple of every unpack alignment,
        // so whichever one the last upload left will do.
        if (f.clut)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, f.colour_table);
        glUniform1i(glGetUniformLocation(program, "colours"), 2);
        glUniform4i(glGetUniformLocation(program, "place"), f.place.x0, f.place.y0, f.place.cols, f.place.rows);
        glUniform1i(glGetUniformLocation(program, "clut"), f.clut);
    }
    // Vertices 0, 1 and 2 lie at (-1, -1), (3, -1) and (-1, 3), and the part inside the viewport
    // covers each of its pixels once. Pixels outside the place come out black, so the frame's
    // rectangle needs no clear first.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void upload_overlay(PlasmaShaders* shaders, const uint32_t* const* rows, int width, int height)
{
    PlasmaShaders& g = *shaders;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, g.overlay_words);
    // Storage is made anew only when the size changes; otherwise the rows below overwrite the old
    // text in place.
    if (width != g.overlay_width || height != g.overlay_height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, width, height, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
        g.overlay_width = width;
        g.overlay_height = height;
    }
    // A bitmap's rows need not follow each other in memory.
    for (int y = 0; y < height; y++)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, rows[y]);
}

// Comes after draw_plasma_frame, which paints every pixel of the frame and would cover the text.
// upload_overlay must have run too, as the size is taken from it.
void draw_overlay(PlasmaShaders* shaders, const GpuFrame& f, const int shifts[3])
{
    PlasmaShaders& g = *shaders;
    // The copy keeps the frame's x, y and surface height, so the text sits at its top left. For a
    // 300 x 100 overlay on a frame of 600 rows that fills its surface, the viewport starts at GL
    // row 600 - 0 - 100 = 500.
    GpuFrame part = f;
    // The smaller of the two sizes keeps the drawing inside the frame and the fetches inside the
    // texture.
    part.width = std::min(f.width, g.overlay_width);
    part.height = std::min(f.height, g.overlay_height);
    set_viewport(part);
    glUseProgram(g.overlay);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, g.overlay_words);
    glUniform1i(glGetUniformLocation(g.overlay, "overlay"), 3);
    glUniform3i(glGetUniformLocation(g.overlay, "shifts"), shifts[0], shifts[1], shifts[2]);
    glUniform1f(glGetUniformLocation(g.overlay, "bias"), BIAS);
    glUniform2i(glGetUniformLocation(g.overlay, "origin"), part.x, part.y);
    glUniform1i(glGetUniformLocation(g.overlay, "surface_height"), part.surface_height);
    glBindVertexArray(g.vao);
    // No blending is needed: the shader discards the pixels without text, and the plasma stays
    // there.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Needs the context that made them current. GL ignores names of 0, so a set that
// init_plasma_shaders left half made can be passed as it is.
void free_plasma_shaders(PlasmaShaders* shaders)
{
    PlasmaShaders& g = *shaders;
    const GLuint textures[] = {g.distance, g.sine, g.colours, g.words, g.overlay_words};
    glDeleteTextures(5, textures);
    glDeleteProgram(g.raw);
    glDeleteProgram(g.image);
    glDeleteProgram(g.overlay);
    glDeleteVertexArrays(1, &g.vao);
    // The reset leaves no deleted names behind, and `raw` is what free_gpu_run_target tests before
    // it calls here.
    g = PlasmaShaders();
}
