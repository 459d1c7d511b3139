// Every entry point of the movie and image layer, once:
//   QT_ENTRY(result type, name, (parameters), (arguments))
// The includer defines QT_ENTRY: QuickTime.h declares the functions,
// qtlayer.dll exports them, a caller's glue binds them by name.
// No include guard: this list is meant to be included more than once.

// QTML and the Movie Toolbox's start and end
QT_ENTRY(OSErr, InitializeQTML, (int32_t flag), (flag))
QT_ENTRY(void, TerminateQTML, (void), ())
QT_ENTRY(OSErr, EnterMovies, (void), ())
QT_ENTRY(void, ExitMovies, (void), ())

// Memory
QT_ENTRY(Handle, NewHandle, (int32_t size), (size))
QT_ENTRY(Handle, NewHandleClear, (int32_t size), (size))
QT_ENTRY(void, DisposeHandle, (Handle h), (h))
QT_ENTRY(int32_t, GetHandleSize, (Handle h), (h))
QT_ENTRY(void, SetHandleSize, (Handle h, int32_t size), (h, size))
QT_ENTRY(void, HLock, (Handle h), (h))
QT_ENTRY(void, HUnlock, (Handle h), (h))
QT_ENTRY(void, BlockMove, (const void* from, void* to, int32_t count), (from, to, count))
QT_ENTRY(OSErr, MemError, (void), ())

// Files
QT_ENTRY(OSErr, FSMakeFSSpec, (int16_t vRefNum, int32_t dirID, ConstStr255Param name, FSSpec* spec),
         (vRefNum, dirID, name, spec))

// QuickDraw: rectangles, ports, offscreen pictures, colours, pictures
QT_ENTRY(void, MacSetRect, (Rect * r, int16_t left, int16_t top, int16_t right, int16_t bottom),
         (r, left, top, right, bottom))
QT_ENTRY(void, MacOffsetRect, (Rect * r, int16_t dh, int16_t dv), (r, dh, dv))
QT_ENTRY(void, GetGWorld, (CGrafPtr * port, GDHandle* device), (port, device))
QT_ENTRY(void, SetGWorld, (CGrafPtr port, GDHandle device), (port, device))
QT_ENTRY(void, MacSetPort, (GrafPtr port), (port))
QT_ENTRY(OSErr, NewGWorld,
         (GWorldPtr * offscreen, int16_t depth, const Rect* bounds, CTabHandle table,
          GDHandle device, GWorldFlags flags),
         (offscreen, depth, bounds, table, device, flags))
QT_ENTRY(OSErr, QTNewGWorldFromPtr,
         (GWorldPtr * offscreen, OSType pixelFormat, const Rect* bounds, CTabHandle table,
          GDHandle device, GWorldFlags flags, void* baseAddr, int32_t rowBytes),
         (offscreen, pixelFormat, bounds, table, device, flags, baseAddr, rowBytes))
QT_ENTRY(void, DisposeGWorld, (GWorldPtr offscreen), (offscreen))
QT_ENTRY(PixMapHandle, GetGWorldPixMap, (GWorldPtr offscreen), (offscreen))
QT_ENTRY(GDHandle, GetGWorldDevice, (GWorldPtr offscreen), (offscreen))
QT_ENTRY(Boolean, LockPixels, (PixMapHandle pm), (pm))
QT_ENTRY(void, UnlockPixels, (PixMapHandle pm), (pm))
QT_ENTRY(Ptr, GetPixBaseAddr, (PixMapHandle pm), (pm))
QT_ENTRY(int32_t, QTGetPixMapHandleRowBytes, (PixMapHandle pm), (pm))
QT_ENTRY(void, EraseRect, (const Rect* r), (r))
QT_ENTRY(void, RGBForeColor, (const RGBColor* c), (c))
QT_ENTRY(void, RGBBackColor, (const RGBColor* c), (c))
QT_ENTRY(int32_t, GetCTSeed, (void), ())
QT_ENTRY(void, DrawPicture, (PicHandle picture, const Rect* frame), (picture, frame))
QT_ENTRY(void, KillPicture, (PicHandle picture), (picture))

// Windows glue: ports of windows, events
QT_ENTRY(GrafPtr, CreatePortAssociation, (void* hwnd, Ptr storage, int32_t flags),
         (hwnd, storage, flags))
QT_ENTRY(void, DestroyPortAssociation, (CGrafPtr port), (port))
QT_ENTRY(GrafPtr, GetNativeWindowPort, (void* hwnd), (hwnd))
QT_ENTRY(void*, GetPortNativeWindow, (GrafPtr port), (port))
QT_ENTRY(void, SizeWindow, (WindowPtr window, int16_t width, int16_t height, Boolean update),
         (window, width, height, update))
QT_ENTRY(int32_t, WinEventToMacEvent, (void* winMsg, EventRecord* event), (winMsg, event))

// Movies, tracks, media
QT_ENTRY(OSErr, GetMoviesError, (void), ())
QT_ENTRY(void, ClearMoviesStickyError, (void), ())
QT_ENTRY(OSErr, CreateMovieFile,
         (const FSSpec* file, OSType creator, ScriptCode script, int32_t flags, int16_t* resRefNum,
          Movie* movie),
         (file, creator, script, flags, resRefNum, movie))
QT_ENTRY(OSErr, OpenMovieFile, (const FSSpec* file, int16_t* resRefNum, int8_t permission),
         (file, resRefNum, permission))
QT_ENTRY(OSErr, CloseMovieFile, (int16_t resRefNum), (resRefNum))
QT_ENTRY(OSErr, NewMovieFromFile,
         (Movie * movie, int16_t resRefNum, int16_t* resId, StringPtr resName, int16_t flags,
          Boolean* dataRefWasChanged),
         (movie, resRefNum, resId, resName, flags, dataRefWasChanged))
QT_ENTRY(OSErr, AddMovieResource,
         (Movie movie, int16_t resRefNum, int16_t* resId, ConstStr255Param resName),
         (movie, resRefNum, resId, resName))
QT_ENTRY(Movie, FlattenMovieData,
         (Movie movie, int32_t flags, const FSSpec* file, OSType creator, ScriptCode script,
          int32_t createFlags),
         (movie, flags, file, creator, script, createFlags))
QT_ENTRY(void, DisposeMovie, (Movie movie), (movie))
QT_ENTRY(Track, NewMovieTrack, (Movie movie, Fixed width, Fixed height, int16_t volume),
         (movie, width, height, volume))
QT_ENTRY(Media, NewTrackMedia,
         (Track track, OSType mediaType, TimeScale scale, Handle dataRef, OSType dataRefType),
         (track, mediaType, scale, dataRef, dataRefType))
QT_ENTRY(OSErr, BeginMediaEdits, (Media media), (media))
QT_ENTRY(OSErr, EndMediaEdits, (Media media), (media))
QT_ENTRY(OSErr, AddMediaSample,
         (Media media, Handle data, int32_t offset, uint32_t size, TimeValue durationPerSample,
          SampleDescriptionHandle description, int32_t sampleCount, int16_t flags,
          TimeValue* sampleTime),
         (media, data, offset, size, durationPerSample, description, sampleCount, flags,
          sampleTime))
QT_ENTRY(TimeValue, GetMediaDuration, (Media media), (media))
QT_ENTRY(OSErr, InsertMediaIntoTrack,
         (Track track, TimeValue trackStart, TimeValue mediaTime, TimeValue mediaDuration,
          Fixed rate),
         (track, trackStart, mediaTime, mediaDuration, rate))
QT_ENTRY(TimeScale, GetMovieTimeScale, (Movie movie), (movie))
QT_ENTRY(TimeValue, GetMovieDuration, (Movie movie), (movie))
QT_ENTRY(void, GetMovieBox, (Movie movie, Rect* box), (movie, box))
QT_ENTRY(void, SetMovieBox, (Movie movie, const Rect* box), (movie, box))
QT_ENTRY(void, StartMovie, (Movie movie), (movie))
QT_ENTRY(void, StopMovie, (Movie movie), (movie))
QT_ENTRY(void, GoToBeginningOfMovie, (Movie movie), (movie))
QT_ENTRY(void, GoToEndOfMovie, (Movie movie), (movie))
QT_ENTRY(TimeValue, GetMovieTime, (Movie movie, TimeRecord* now), (movie, now))
QT_ENTRY(void, SetMovieTimeValue, (Movie movie, TimeValue t), (movie, t))
QT_ENTRY(void, GetMovieNextInterestingTime,
         (Movie movie, int16_t flags, int16_t mediaTypeCount, const OSType* mediaTypes, TimeValue t,
          Fixed rate, TimeValue* next, TimeValue* duration),
         (movie, flags, mediaTypeCount, mediaTypes, t, rate, next, duration))
QT_ENTRY(PicHandle, GetMoviePict, (Movie movie, TimeValue t), (movie, t))
QT_ENTRY(void, GetMovieGWorld, (Movie movie, CGrafPtr* port, GDHandle* device),
         (movie, port, device))
QT_ENTRY(void, SetMovieGWorld, (Movie movie, CGrafPtr port, GDHandle device), (movie, port, device))
QT_ENTRY(void, MoviesTask, (Movie movie, int32_t maxMilliseconds), (movie, maxMilliseconds))
QT_ENTRY(OSErr, PutMovieOnScrap, (Movie movie, int32_t flags), (movie, flags))

// Movie controller
QT_ENTRY(MovieController, NewMovieController, (Movie movie, const Rect* bounds, int32_t flags),
         (movie, bounds, flags))
QT_ENTRY(void, DisposeMovieController, (MovieController mc), (mc))
QT_ENTRY(ComponentResult, MCDoAction, (MovieController mc, int16_t action, void* params),
         (mc, action, params))
QT_ENTRY(ComponentResult, MCEnableEditing, (MovieController mc, Boolean enabled), (mc, enabled))
QT_ENTRY(ComponentResult, MCSetActionFilterWithRefCon,
         (MovieController mc, MCActionFilterWithRefConUPP filter, intptr_t refCon),
         (mc, filter, refCon))
QT_ENTRY(ComponentResult, MCIsPlayerEvent, (MovieController mc, const EventRecord* event),
         (mc, event))
QT_ENTRY(ComponentResult, MCSetControllerBoundsRect, (MovieController mc, const Rect* bounds),
         (mc, bounds))
QT_ENTRY(ComponentResult, MCGetControllerBoundsRect, (MovieController mc, Rect* bounds),
         (mc, bounds))
QT_ENTRY(ComponentResult, MCUndo, (MovieController mc), (mc))
QT_ENTRY(Movie, MCCut, (MovieController mc), (mc))
QT_ENTRY(Movie, MCCopy, (MovieController mc), (mc))
QT_ENTRY(ComponentResult, MCPaste, (MovieController mc, Movie source), (mc, source))
QT_ENTRY(ComponentResult, MCClear, (MovieController mc), (mc))

// Image compression
QT_ENTRY(OSErr, GetMaxCompressionSize,
         (PixMapHandle source, const Rect* sourceRect, int16_t depth, CodecQ quality,
          CodecType cType, CompressorComponent codec, int32_t* size),
         (source, sourceRect, depth, quality, cType, codec, size))
QT_ENTRY(OSErr, CompressImage,
         (PixMapHandle source, const Rect* sourceRect, CodecQ quality, CodecType cType,
          ImageDescriptionHandle description, Ptr data),
         (source, sourceRect, quality, cType, description, data))
QT_ENTRY(OSErr, CompressSequenceBegin,
         (ImageSequence * sequence, PixMapHandle source, PixMapHandle previous,
          const Rect* sourceRect, const Rect* previousRect, int16_t depth, CodecType cType,
          CompressorComponent codec, CodecQ spatialQuality, CodecQ temporalQuality,
          int32_t keyFrameRate, CTabHandle table, CodecFlags flags,
          ImageDescriptionHandle description),
         (sequence, source, previous, sourceRect, previousRect, depth, cType, codec, spatialQuality,
          temporalQuality, keyFrameRate, table, flags, description))
QT_ENTRY(OSErr, CompressSequenceFrame,
         (ImageSequence sequence, PixMapHandle source, const Rect* sourceRect, CodecFlags flags,
          Ptr data, int32_t* dataSize, uint8_t* similarity, void* completion),
         (sequence, source, sourceRect, flags, data, dataSize, similarity, completion))
QT_ENTRY(OSErr, CDSequenceEnd, (ImageSequence sequence), (sequence))

// Component Manager
QT_ENTRY(ComponentInstance, OpenDefaultComponent, (OSType type, OSType subType), (type, subType))
QT_ENTRY(OSErr, OpenADefaultComponent, (OSType type, OSType subType, ComponentInstance* ci),
         (type, subType, ci))
QT_ENTRY(OSErr, CloseComponent, (ComponentInstance ci), (ci))
QT_ENTRY(Component, FindNextComponent, (Component previous, ComponentDescription* looking),
         (previous, looking))
QT_ENTRY(OSErr, GetComponentInfo,
         (Component component, ComponentDescription* description, Handle name, Handle info,
          Handle icon),
         (component, description, name, info, icon))

// Standard compression ('scdi' 'imag')
QT_ENTRY(ComponentResult, SCGetInfo, (ComponentInstance ci, OSType type, void* info),
         (ci, type, info))
QT_ENTRY(ComponentResult, SCSetInfo, (ComponentInstance ci, OSType type, void* info),
         (ci, type, info))
QT_ENTRY(ComponentResult, SCRequestSequenceSettings, (ComponentInstance ci), (ci))

// Graphics importers ('grip')
QT_ENTRY(OSErr, GetGraphicsImporterForFile, (const FSSpec* file, ComponentInstance* ci), (file, ci))
QT_ENTRY(ComponentResult, GraphicsImportSetDataHandle, (GraphicsImportComponent ci, Handle h),
         (ci, h))
QT_ENTRY(ComponentResult, GraphicsImportGetNaturalBounds, (GraphicsImportComponent ci, Rect* r),
         (ci, r))
QT_ENTRY(ComponentResult, GraphicsImportGetImageDescription,
         (GraphicsImportComponent ci, ImageDescriptionHandle* description), (ci, description))
QT_ENTRY(ComponentResult, GraphicsImportGetImageCount,
         (GraphicsImportComponent ci, uint32_t* count), (ci, count))
QT_ENTRY(ComponentResult, GraphicsImportSetGWorld,
         (GraphicsImportComponent ci, CGrafPtr port, GDHandle device), (ci, port, device))
QT_ENTRY(ComponentResult, GraphicsImportSetBoundsRect,
         (GraphicsImportComponent ci, const Rect* bounds), (ci, bounds))
QT_ENTRY(ComponentResult, GraphicsImportSetQuality, (GraphicsImportComponent ci, CodecQ quality),
         (ci, quality))
QT_ENTRY(ComponentResult, GraphicsImportDraw, (GraphicsImportComponent ci), (ci))

// Graphics exporters ('grex')
QT_ENTRY(ComponentResult, GraphicsExportSetCompressionQuality,
         (GraphicsExportComponent ci, CodecQ quality), (ci, quality))
QT_ENTRY(ComponentResult, GraphicsExportSetDepth, (GraphicsExportComponent ci, int32_t depth),
         (ci, depth))
QT_ENTRY(ComponentResult, GraphicsExportSetResolution,
         (GraphicsExportComponent ci, Fixed horizontal, Fixed vertical), (ci, horizontal, vertical))
QT_ENTRY(ComponentResult, GraphicsExportSetInputGWorld,
         (GraphicsExportComponent ci, GWorldPtr picture), (ci, picture))
QT_ENTRY(ComponentResult, GraphicsExportSetOutputHandle, (GraphicsExportComponent ci, Handle h),
         (ci, h))
QT_ENTRY(ComponentResult, GraphicsExportSetOutputFile,
         (GraphicsExportComponent ci, const FSSpec* file), (ci, file))
QT_ENTRY(ComponentResult, GraphicsExportDoExport,
         (GraphicsExportComponent ci, uint32_t* sizeWritten), (ci, sizeWritten))
QT_ENTRY(ComponentResult, GraphicsExportGetDefaultFileNameExtension,
         (GraphicsExportComponent ci, OSType* extension), (ci, extension))
QT_ENTRY(ComponentResult, GraphicsExportGetDefaultFileTypeAndCreator,
         (GraphicsExportComponent ci, OSType* fileType, OSType* creator), (ci, fileType, creator))
