// spinwire: a wireframe teapot turning about its vertical axis, seen through
// a perspective camera placed above and in front of it.
//
// The projection and the camera are set once per window size; each frame only
// turns the model by the current angle on top of the camera's matrix. A timer,
// not the drawing speed, sets the pace: one degree every 60 ms.

#include <cstdlib>
#include <string>

#ifdef __APPLE__
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#else
#include <GL/freeglut.h>  // GLUT, with freeglut's glutGet(GLUT_VERSION)
#endif

namespace {

GLfloat angulo = 0.0f;   // the teapot's turn about the y axis, in degrees
GLfloat fAspect = 0.0f;  // the window's width divided by its height

const unsigned int passoMs = 60;  // one animation step, in milliseconds
const int teclaEsc = 27;

// The perspective projection and the camera. The look-at matrix is left on
// the modelview stack, where every frame builds on it.
void EspecificaParametrosVisualizacao()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The vertical field of view is fixed, so a taller window shows the
    // teapot larger and a wider one shows more to the sides, never stretched.
    gluPerspective(45.0, static_cast<GLdouble>(fAspect), 0.5, 500.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 60.0, 150.0,  // eye: above and in front of the teapot
              0.0, 0.0, 0.0,     // looking at the origin, where it stands
              0.0, 1.0, 0.0);    // with y up
}

void Desenha()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.0f, 0.0f, 0.0f);

    // Turn the model only: the push and pop keep the camera's matrix intact
    // for the next frame.
    glPushMatrix();
    glRotatef(angulo, 0.0f, 1.0f, 0.0f);
    glutWireTeapot(40.0);
    glPopMatrix();

    glutSwapBuffers();
}

void AlteraTamanhoJanela(int w, int h)
{
    // The toolkit may report a zero height (a window rolled up, say); one
    // pixel shows the same nothing and keeps the division defined.
    if (h == 0) {
        h = 1;
    }
    glViewport(0, 0, w, h);

    // A zero width gives an aspect of 0. GLU's perspective leaves the matrix
    // alone for it rather than scale x by 1/0, and a window with no width
    // shows nothing anyway; the next real size sets a proper projection.
    fAspect = static_cast<GLfloat>(w) / static_cast<GLfloat>(h);

    EspecificaParametrosVisualizacao();
}

void Anima(int /*valor*/)
{
    angulo += 1.0f;
    // Strictly greater: 360 is shown for one step before the turn starts
    // over, so a whole cycle is 361 steps.
    if (angulo > 360.0f) {
        angulo = 0.0f;
    }
    glutPostRedisplay();

    // Armed again from here, so each step waits a full period after the
    // last one ran: a late step delays the rest rather than being caught up.
    glutTimerFunc(passoMs, Anima, 1);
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
    angulo = 0.0f;
}

// The window's title, as Latin-1 text: one byte for each letter.
const char titulo[] = "Anima\xE7\xE3o de um teapot 3D";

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
    char nomeDoPrograma[] = "spinwire";
    char* argumentos[] = {nomeDoPrograma, nullptr};
    int numeroDeArgumentos = 1;
    glutInit(&numeroDeArgumentos, argumentos);

    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(5, 5);
    glutInitWindowSize(450, 450);
    glutCreateWindow(TituloParaOToolkit().c_str());
    glutDisplayFunc(Desenha);
    glutReshapeFunc(AlteraTamanhoJanela);
    glutTimerFunc(passoMs, Anima, 1);
    glutKeyboardFunc(Teclado);
    Inicializa();
    glutMainLoop();
    return 0;
}
