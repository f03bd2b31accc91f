" Vim syntax file
" Language:    MML songs for sonabrix (PC Engine sound driver)
" Filenames:   *.mml
"
" Sections are regions from their directive line to the next directive, so a
" letter means what the compiler makes of it there: a note in a channel, a step
" in an .ADSR block, a drum in .PERC. Lines the compiler refuses or ignores are
" marked as errors.

if exists("b:current_syntax")
  finish
endif
let s:cpo_save = &cpo
set cpo&vim

syn case ignore
syn sync fromstart

" Items defined later win where two start at the same column, so the catch-all
" error items come first.

" A line outside any section.
syn match mmlStray /^\s*\S.*$/

" Characters the compiler reports and skips.
syn match mmlIgnored /\S/ contained
syn match mmlIgnored /[@^][mpstf]\=\S/ contained
syn match mmlBadChar /\S/ contained

" Lines of music.
syn match mmlMusicComment /;.*$/ contained
syn match mmlNote /[a-g][#+-]\=/ contained nextgroup=mmlLength
syn match mmlRest /r/ contained nextgroup=mmlLength
syn match mmlLength /\%(\d\+\.*\|\.\+\)/ contained
syn match mmlCommand /l/ contained nextgroup=mmlLength
syn match mmlCommand /[otvq]/ contained nextgroup=mmlNumber skipwhite
syn match mmlCommand /p/ contained nextgroup=mmlPan skipwhite
syn match mmlNumber /[-+]\=\d\+/ contained
syn match mmlPan /[-+]\=\d\+\%(,\s*[-+]\=\d\+\)\=/ contained transparent contains=mmlNumber,mmlSep
syn match mmlSep /,/ contained
syn match mmlSymbol /[<>&'{}\]]/ contained
syn match mmlSymbol /\[/ contained nextgroup=mmlNumber skipwhite
syn match mmlCall /(\w\{1,31})/ contained contains=mmlCallName
syn match mmlCallName /\w\+/ contained
syn match mmlJump +/\w\{1,31}/+ contained contains=mmlJumpLabel
syn match mmlJumpLabel /\w\+/ contained
syn match mmlAt /@\ze\d/ contained nextgroup=mmlNumber
syn match mmlAt /@[demv]/ contained nextgroup=mmlNumber skipwhite
syn match mmlAt /@\ze\%( \|$\)/ contained
syn match mmlCaret /\^\%(d\|m[cde]\|p[de]\|s[ct]\|t[ar]\|f[lorv]\)/ contained nextgroup=mmlNumber skipwhite
syn match mmlCaret /\^t\ze[-+0-9]/ contained nextgroup=mmlNumber
syn match mmlCaret /\^[mpstf]\=\ze\%( \|$\)/ contained
syn cluster mmlMusic contains=mmlIgnored,mmlMusicComment,mmlNote,mmlRest,mmlCommand,mmlSymbol,mmlCall,mmlJump,mmlAt,mmlCaret

" Macro lines (name=music) and label lines (any line with a colon).
syn match mmlBadMacro /^\%(\s*\w\{1,31}=\)\@![^:]*=.*$/ contained
syn match mmlMacroHead /^\s*\w\{1,31}=/ contained transparent contains=mmlMacroName,mmlAssign
syn match mmlMacroName /\w\+/ contained
syn match mmlAssign /=/ contained
syn match mmlLabelLine /^.*:.*$/ contained transparent contains=mmlBadLabel,mmlLabel,mmlAfterLabel
syn match mmlBadLabel /^\s*\zs[^:]*\ze:/ contained
syn match mmlLabel /^\s*\zs\h\w*\ze:/ contained
syn match mmlAfterLabel /\%(^[^:]*:\)\@<=.*$/ contained

" Instrument data: value lists, envelope steps, drums.
syn match mmlValue /[-+]\=\d\+\|[-+]/ contained
syn match mmlValueItem /\%([-+]\=\d\+\|[-+]\)\%(\s*,\)\=/ contained transparent contains=mmlValue,mmlSep
syn match mmlStepLetter /[rld]/ contained
syn match mmlLevelStep /[rl]\s*[-+]\=\d\+/ contained transparent contains=mmlStepLetter,mmlValue
syn match mmlDecayStep /d\s*\d\+\%(\s*,\)\=\s*[-+]\=\d\+/ contained transparent contains=mmlStepLetter,mmlValue,mmlSep
syn match mmlItem /[tewn]\ze\s*\d/ contained nextgroup=mmlDrumValue skipwhite
syn match mmlDrumValue /\d\+/ contained nextgroup=mmlLost
syn match mmlLost /\S/ contained
syn match mmlItem /p/ contained nextgroup=mmlDrumPan skipwhite
syn match mmlDrumPan /[-+]\=\d\+\%(\s*,\s*[-+]\=\d\+\)\=/ contained transparent contains=mmlValue,mmlSep
syn match mmlDrumNote /^\s*\zs[a-g][#+-]\=:\=/ contained

" Header lines: an optional number and name after the directive.
syn match mmlHeaderArgs /\%(^\s*\.\a\+\)\@<=.*$/ contained contains=mmlHeaderName,mmlHeaderNumber
syn match mmlHeaderName /\w\+/ contained
syn match mmlHeaderNumber /\<\d\+/ contained

" Comment lines and .INCLUDE work everywhere.
syn match mmlComment /^\s*;.*$/
syn match mmlInclude /^\s*\.INCLUDE\s*"[^"]*"\=/ contains=mmlIncludeFile
syn match mmlIncludeFile /"[^"]*"\=/ contained
" The song's details stand at the top level and end the section above them.
syn match mmlDetails /^\s*\.\%(TITLE\|COMPOSER\|NOTES\)\S*\s*"[^"]*"\=/ contains=mmlDetailsKey,mmlDetailsText
syn match mmlDetailsKey /\.\a\+/ contained
syn match mmlDetailsText /"[^"]*"\=/ contained

syn cluster mmlLines contains=mmlComment,mmlInclude,mmlHeaderArgs

" Sections.
syn region mmlTrack matchgroup=mmlDirective start=/^\s*\.\%(SUBTRACK\|TRACK\)/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|ENVELOPE\|WAVE\|ADSR\|MOD\|PITCH\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contains=mmlStray,@mmlLines,mmlChannel
syn region mmlChannel matchgroup=mmlDirective start=/^\s*\.CHANNEL/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|CHANNEL\|ENVELOPE\|WAVE\|ADSR\|MOD\|PITCH\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contained contains=@mmlMusic,mmlBadMacro,mmlMacroHead,mmlLabelLine,@mmlLines
syn region mmlWave matchgroup=mmlDirective start=/^\s*\.WAVE/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|CHANNEL\|ENVELOPE\|WAVE\|ADSR\|MOD\|PITCH\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contains=mmlBadChar,mmlValueItem,@mmlLines
syn region mmlEnvelope matchgroup=mmlDirective start=/^\s*\.ENVELOPE/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|CHANNEL\|ENVELOPE\|WAVE\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contains=mmlStray,@mmlLines,mmlAdsr,mmlEnvValues
syn region mmlAdsr matchgroup=mmlDirective start=/^\s*\.ADSR/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|CHANNEL\|ENVELOPE\|WAVE\|ADSR\|MOD\|PITCH\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contained contains=mmlBadChar,mmlLevelStep,mmlDecayStep,@mmlLines
syn region mmlEnvValues matchgroup=mmlDirective start=/^\s*\.\%(MOD\|PITCH\)/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|CHANNEL\|ENVELOPE\|WAVE\|ADSR\|MOD\|PITCH\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contained contains=mmlBadChar,mmlValueItem,@mmlLines
syn region mmlPerc matchgroup=mmlDirective start=/^\s*\.PERC/
      \ end=/^\ze\s*\.\%(TRACK\|SUBTRACK\|CHANNEL\|ENVELOPE\|WAVE\|ADSR\|MOD\|PITCH\|PERC\|TITLE\|COMPOSER\|NOTES\)/
      \ contains=mmlBadChar,mmlItem,mmlDrumNote,@mmlLines

hi def link mmlStray        Error
hi def link mmlIgnored      Error
hi def link mmlBadChar      Error
hi def link mmlBadMacro     Error
hi def link mmlBadLabel     Error
hi def link mmlComment      Comment
hi def link mmlMusicComment Comment
hi def link mmlAfterLabel   Comment
hi def link mmlInclude      Include
hi def link mmlIncludeFile  String
hi def link mmlDetailsKey   Statement
hi def link mmlDetailsText  String
hi def link mmlDirective    PreProc
hi def link mmlHeaderName   Identifier
hi def link mmlHeaderNumber Number
hi def link mmlLabel        Label
hi def link mmlMacroName    Function
hi def link mmlAssign       Operator
hi def link mmlCall         Delimiter
hi def link mmlCallName     Function
hi def link mmlJump         Statement
hi def link mmlJumpLabel    Label
hi def link mmlNote         Constant
hi def link mmlRest         Constant
hi def link mmlLength       Number
hi def link mmlCommand      Keyword
hi def link mmlNumber       Number
hi def link mmlSep          Delimiter
hi def link mmlSymbol       Operator
hi def link mmlAt           Type
hi def link mmlCaret        Special
hi def link mmlValue        Number
hi def link mmlStepLetter   Keyword
hi def link mmlDrumValue    Number
hi def link mmlLost         Error
hi def link mmlItem         Keyword
hi def link mmlDrumNote     Label

let b:current_syntax = "mml"
let &cpo = s:cpo_save
unlet s:cpo_save
