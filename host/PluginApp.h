// The reusable plug-in application: the one application object of a filter
// plug-in, which the entry point hands every selector to, and which keeps
// the frame's state for the life of the loaded module: the image holder,
// the language tables, the language resource module and the product strings.
//
// The product's application (COrbrynApp) derives from it and overrides
// start-up, the mode check, Prepare, Finish and Run.
#pragma once

#include "FilterRecord.h"
#include "ImageHolder.h"
#include "LanguageTables.h"
#include "WinApp.h"

#include <cstdint>
#include <string>

class CPluginApp : public CWinApp
{
  public:
    // The image holder, empty language tables and strings; then the table
    // of known languages is filled. The name captions message boxes.
    explicit CPluginApp(LPCSTR appName = nullptr);
    ~CPluginApp() override;

    // Hands selector 0 (About) to 5 (Finish) to its handler and stores the
    // handler's answer into *result; any other selector calls nothing and
    // leaves *result as it was.
    void Dispatch(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result);

    // ---- selector handlers (each answers the host's result code) --------
    // The About box: 0 after it was shown, -36 when no language library
    // can be loaded.
    virtual int16_t OnAbout(FilterRecord* record, intptr_t* data);
    // Asks for the whole document: every pixel, every plane, no automatic
    // masking. Always 0.
    virtual int16_t OnParameters(FilterRecord* record, intptr_t* data);
    // 0; the product reads the scripting descriptor here.
    virtual int16_t OnPrepare(FilterRecord* record, intptr_t* data);
    // The same request as OnParameters. Always 0.
    virtual int16_t OnStart(FilterRecord* record, intptr_t* data);
    // Mode check, read, readiness check, run, write-back, then the empty
    // rectangles that end the host's Continue loop. -128 when the mode is
    // refused, the read is not ready to run or the run refuses (rectangles
    // untouched then); 0 otherwise.
    virtual int16_t OnContinue(FilterRecord* record, intptr_t* data);
    // 0; the product records the parameters here.
    virtual int16_t OnFinish(FilterRecord* record, intptr_t* data);
    // Grayscale and RGB; silently false for anything else.
    virtual bool CheckImageMode(FilterRecord* record, void* platformData);
    // The holder's working image holds pixels, its mask holds pixels when
    // the mask flag is set, and its working rectangle is not empty.
    virtual bool IsReadyToRun();
    // Produces the result in the holder's working image; true when it is
    // to be written back. The base does nothing and answers true. A run
    // that refuses may name the host's code for it (SetRunFailure);
    // Continue answers -128 otherwise.
    virtual bool Run();
    // Chooses, loads and installs the language resource library (see
    // LanguageLibraries.cpp); false after its message when none loads.
    virtual bool LoadResourceDll();

    // Imaging-library start-up and the common controls; the class
    // library's own start-up answers.
    BOOL InitInstance() override;
    // Imaging-library shutdown; the class library's own answer.
    int ExitInstance() override;

    // ---- languages ------------------------------------------------------
    // Fills the known languages (165 entries).
    void InitLanguageTable();
    // The English name of the first known language with the identifier;
    // entry 0's (empty) name when none has it; empty for an empty table.
    std::string GetLanguageName(WORD languageId) const;
    // The same for the localized name.
    std::wstring FindLocalizedLanguageName(WORD languageId) const;
    // The folder "Languages_x64" beside the plug-in's file, in Windows form
    // with a final backslash, created when missing; empty when the
    // plug-in's file is unknown.
    std::string GetLanguagesFolder() const;
    // Rebuilds the table of found libraries from the "*.dll" files of the
    // languages folder; answers the count.
    int EnumerateResourceDlls();
    // The localized names of the known languages from the loaded library.
    void LoadLocalizedLanguageNames();
    // Every found library takes the localized name of its language.
    void UpdateFoundLanguageNames();
    // Frees the language resource module, if one is loaded, and stops it
    // being the class library's resource module.
    void FreeResourceDll();

    // The plug-in's own file, in Windows form: the module named after the
    // application with ".8bf", unless SetModulePath named it (the module's
    // loader does, from where the module was loaded; so do hosts that link
    // the frame in). Empty when unknown.
    std::string GetModulePath() const;
    void SetModulePath(const std::string& path);

    CImageHolder& GetImageHolder() { return m_imageHolder; }
    const ResourceDllTable& GetResourceDlls() const { return m_resourceDlls; }
    const LanguageTable& GetLanguages() const { return m_languages; }
    HINSTANCE GetResourceModule() const { return m_resourceModule; }
    const std::string& GetCurrentLibraryName() const { return m_currentLibrary; }
    const std::string& GetDefaultLibraryName() const { return m_defaultLibrary; }
    const std::string& GetProductKey() const { return m_productKey; }
    const std::string& GetVersion() const { return m_version; }

  protected:
    // The code that Continue answers when Run refuses (memFullErr for a
    // run that ran out of memory); cleared before each run.
    void SetRunFailure(int16_t code) { m_runFailure = code; }

    // Sets the rectangles and planes of a whole-document request.
    static void RequestWholeImage(FilterRecord* record);
    // The language saved under the product's registry key ("Language"), 0
    // when there is none.
    WORD ReadSavedLanguage() const;

    CImageHolder m_imageHolder;
    ResourceDllTable m_resourceDlls;
    LanguageTable m_languages;
    HINSTANCE m_resourceModule = nullptr;
    std::string m_currentLibrary;
    std::string m_defaultLibrary;
    std::string m_productKey;
    std::string m_version;

  private:
    std::string m_modulePath;
    int16_t m_runFailure = 0;
};

// The module's plug-in application, or null while there is none.
CPluginApp* GetPluginApp();
