; LEDs on GP0, GP1, GP2 and GP4 count up about four times a second on the internal
; oscillator at 4 MHz; the wait sits at the end of memory, so the file spans all 2 K words.
; The step of the count comes from the data EEPROM, the IDs carry 6.8.3.0. The calibration
; word at 0x2008 is the chip's: a file has none, and Kolbrix keeps it.
; Build: gpasm -p12f683 blink12f683.asm
        #include <p12f683.inc>
        errorlevel -302         ; bank bits are set by hand
        __config _FOSC_INTOSCIO & _WDTE_OFF & _PWRTE_ON & _MCLRE_ON & _CP_OFF & _CPD_OFF & _BOREN_ON & _IESO_OFF & _FCMEN_OFF
        __idlocs 0x6830

        cblock  0x20
          step
          count
          count1
          count2
          count3
        endc

        org     0x000
        goto    start

        org     0x005
start   movlw   0x07
        movwf   CMCON0          ; comparator off: GP0-GP2 digital
        bsf     STATUS, RP0     ; bank 1
        clrf    ANSEL           ; no analogue inputs
        movlw   b'00001000'
        movwf   TRISIO          ; GP3 is MCLR, the others outputs
        clrf    EEADR           ; EEPROM byte 0: the step
        bsf     EECON1, RD
        movf    EEDAT, w
        bcf     STATUS, RP0     ; bank 0
        movwf   step
        clrf    count
loop    movf    step, w
        addwf   count, f
        ; bits 0-2 to GP0-GP2, bit 3 to GP4
        movf    count, w
        andlw   0x07
        btfsc   count, 3
        iorlw   0x10
        movwf   GPIO
        call    wait250
        goto    loop

; about 250 ms at 1 us per instruction
        org     0x7F0
wait250 movlw   d'2'
        movwf   count3
w3      movlw   d'163'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        decfsz  count3, f
        goto    w3
        return

; the step of the count
        org     0x2100
        de      d'1'

        end
