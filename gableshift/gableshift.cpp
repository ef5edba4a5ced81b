// gableshift: a flat drawing of a house whose parts are each placed by their
// own modelling transformation.
//
// The body and the window cross are shifted right; the door and the window
// are shifted and turned by 30 degrees; the roof is not moved at all. The
// shifted body no longer sits under the roof, and the cross no longer lies
// on the turned window: each part shows the transformation it was given.

#include <cstdlib>
#include <string>

#ifdef __APPLE__
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#else
#include <GL/freeglut.h>  // GLUT, with freeglut's glutGet(GLUT_VERSION)
#endif

namespace {

const int teclaEsc = 27;

void Desenha()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);

    // Everything up to the matching pop is shifted right with the body.
    glPushMatrix();
    glTranslatef(10.0f, 0.0f, 0.0f);

    // Body.
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(-15.0f, -15.0f);
    glVertex2f(-15.0f, 5.0f);
    glVertex2f(15.0f, 5.0f);
    glVertex2f(15.0f, -15.0f);
    glEnd();

    // The turn is applied after the shift in the code, so it acts first on
    // the vertices: the door and the window turn about the body's own
    // origin, and the turned shapes are then shifted with the body.
    glPushMatrix();
    glRotatef(30.0f, 0.0f, 0.0f, 1.0f);

    // Door, then window, in one batch of quads.
    glColor3f(0.7f, 0.7f, 0.7f);
    glBegin(GL_QUADS);
    glVertex2f(-4.0f, -14.5f);
    glVertex2f(-4.0f, 0.0f);
    glVertex2f(4.0f, 0.0f);
    glVertex2f(4.0f, -14.5f);

    glVertex2f(7.0f, -5.0f);
    glVertex2f(7.0f, -1.0f);
    glVertex2f(13.0f, -1.0f);
    glVertex2f(13.0f, -5.0f);
    glEnd();

    // Back to the shift alone: the cross is drawn where the window would be
    // had it not been turned.
    glPopMatrix();

    // Window cross.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex2f(7.0f, -3.0f);
    glVertex2f(13.0f, -3.0f);
    glVertex2f(10.0f, -1.0f);
    glVertex2f(10.0f, -5.0f);
    glEnd();

    // Back to the identity: the roof stays where its vertices say.
    glPopMatrix();

    // Roof.
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-15.0f, 5.0f);
    glVertex2f(0.0f, 17.0f);
    glVertex2f(15.0f, 5.0f);
    glEnd();

    // Single-buffered: the picture is drawn straight into the window.
    glFlush();
}

void AlteraTamanhoJanela(int w, int h)
{
    // The toolkit may report a zero height (a window rolled up, say); one
    // pixel shows the same nothing and keeps the division defined.
    if (h == 0) {
        h = 1;
    }
    glViewport(0, 0, w, h);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    // The shorter side always spans -40 to 40 and the longer side spans
    // more, in the same proportion as the window, so that a world unit
    // covers as many pixels across as it does up: nothing is stretched.
    // A zero width has no proportion; one pixel stands in for it, which
    // keeps the bounds finite.
    const GLdouble limite = 40.0;
    const int largura = (w > 0) ? w : 1;
    if (largura <= h) {
        const GLdouble altura = limite * h / largura;
        gluOrtho2D(-limite, limite, -altura, altura);
    } else {
        const GLdouble comprimento = limite * largura / h;
        gluOrtho2D(-comprimento, comprimento, -limite, limite);
    }
}

void Teclado(unsigned char tecla, int /*x*/, int /*y*/)
{
    if (tecla == teclaEsc) {
        std::exit(0);
    }
}

void Inicializa()
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// The window's title, as Latin-1 text: one byte for each letter.
const char titulo[] =
    "Diferentes transforma\xE7\xF5"  // the break keeps "e" out of the \xF5 escape
    "es sobre os elementos da casa";

// The title in the bytes that the toolkit in use shows as its letters:
// Latin-1 for freeglut before 3.8 and on Windows, UTF-8 for freeglut 3.8,
// macOS's GLUT and a browser (docs/building.md says why, toolkit by toolkit).
std::string TituloParaOToolkit()
{
#if defined(_WIN32)
    const bool toolkitLeUtf8 = false;
#elif defined(__APPLE__) || defined(__EMSCRIPTEN__)
    const bool toolkitLeUtf8 = true;
#else
    const bool toolkitLeUtf8 = glutGet(GLUT_VERSION) >= 30800;
#endif
    if (!toolkitLeUtf8) {
        return titulo;
    }
    std::string utf8;
    for (const char letra : std::string(titulo)) {
        const auto codigo = static_cast<unsigned char>(letra);
        if (codigo < 0x80) {
            utf8 += letra;
        } else {  // 110xxxxx 10xxxxxx
            utf8 += static_cast<char>(0xC0 | (codigo >> 6));
            utf8 += static_cast<char>(0x80 | (codigo & 0x3F));
        }
    }
    return utf8;
}

}  // namespace

int main()
{
    // The toolkit takes options such as -display or -geometry from the
    // argument list it is given. It is given the program's name alone, so
    // nothing on the command line can reach it.
    char nomeDoPrograma[] = "gableshift";
    char* argumentos[] = {nomeDoPrograma, nullptr};
    int numeroDeArgumentos = 1;
    glutInit(&numeroDeArgumentos, argumentos);

    glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB);
    glutInitWindowPosition(5, 5);
    glutInitWindowSize(450, 450);
    glutCreateWindow(TituloParaOToolkit().c_str());
    glutDisplayFunc(Desenha);
    glutReshapeFunc(AlteraTamanhoJanela);
    glutKeyboardFunc(Teclado);
    Inicializa();
    glutMainLoop();
    return 0;
}
